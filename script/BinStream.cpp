// The program stream: WriteProgram and ReadProgram (the format is in
// BinProg.h).
//
// Guarantees: reading what WriteProgram wrote gives the image back, Integer
// kinds as Integer and real kinds as Double; ReadProgram reads no byte past
// the stream, allocates no table larger than the rest of the stream can
// hold, and gives only label targets within the code or at its end. It
// checks nothing else: operation codes and operands are the loader's.

#include "BinProg.h"

#include <bit>

#include "ScriptErrors.h"

namespace dorvanel {

namespace {

enum TConstKind : std::uint8_t { ckInteger = 1, ckDouble = 2, ckString = 3, ckBoolean = 4 };

// --- Writing ------------------------------------------------------------------

void PutInt32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutConstant(std::string& out, const TVariant& c) {
  switch (c.Kind()) {
    case TVarKind::Integer: case TVarKind::SmallInt: case TVarKind::Byte:
      out.push_back(static_cast<char>(ckInteger));
      PutInt32(out, static_cast<std::int32_t>(c.IntValue()));
      return;
    case TVarKind::Single: case TVarKind::Double: {
      out.push_back(static_cast<char>(ckDouble));
      const auto bits = std::bit_cast<std::uint64_t>(c.RealValue());
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
      return;
    }
    case TVarKind::String:
      if (c.Text().size() > kMaxStringConstant) throw ECompilerError("String constant longer than 255 bytes");
      out.push_back(static_cast<char>(ckString));
      out.push_back(static_cast<char>(c.Text().size()));
      out += c.Text();
      return;
    case TVarKind::Boolean:
      out.push_back(static_cast<char>(ckBoolean));
      out.push_back(c.IntValue() ? 1 : 0);
      return;
    default:
      throw ECompilerError("Unknown variable type during writing program");
  }
}

// --- Reading ------------------------------------------------------------------

class TStreamReader {
 public:
  explicit TStreamReader(std::string_view data) : data_(data) {}

  std::uint8_t Byte() {
    Need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  std::int32_t Int32() {
    Need(4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t{static_cast<std::uint8_t>(data_[pos_++])} << (8 * i);
    return static_cast<std::int32_t>(u);
  }
  double Double() {
    Need(8);
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= std::uint64_t{static_cast<std::uint8_t>(data_[pos_++])} << (8 * i);
    return std::bit_cast<double>(u);
  }
  std::string Text(std::size_t n) {
    Need(n);
    std::string s(data_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A table count, refused when the rest of the stream cannot hold that many
  // entries of at least `minSize` bytes (so a damaged count allocates nothing).
  std::size_t Count(std::size_t minSize) {
    const std::int32_t n = Int32();
    if (n < 0 || static_cast<std::size_t>(n) > (data_.size() - pos_) / minSize) Truncated();
    return static_cast<std::size_t>(n);
  }

 private:
  void Need(std::size_t n) const {
    if (data_.size() - pos_ < n) Truncated();
  }
  [[noreturn]] static void Truncated() { throw ECompilerError("Program stream is truncated"); }

  std::string_view data_;
  std::size_t pos_ = 0;
};

TVariant ReadConstant(TStreamReader& in) {
  switch (in.Byte()) {
    case ckInteger: return TVariant::Integer(in.Int32());
    case ckDouble: return TVariant::Double(in.Double());
    case ckString: return TVariant::String(in.Text(in.Byte()));
    case ckBoolean: return TVariant::Boolean(in.Byte() != 0);
    default: throw ECompilerError("Unknown reader type");
  }
}

}  // namespace

std::string WriteProgram(const TProgramImage& image) {
  std::string out;
  PutInt32(out, static_cast<std::int32_t>(image.Constants.size()));
  for (const TVariant& c : image.Constants) PutConstant(out, c);
  PutInt32(out, static_cast<std::int32_t>(image.Labels.size()));
  for (std::int32_t target : image.Labels) PutInt32(out, target);
  PutInt32(out, static_cast<std::int32_t>(image.Code.size()));
  for (const TInstruction& in : image.Code) {
    PutInt32(out, in.A);
    PutInt32(out, in.B);
    PutInt32(out, in.Op);
  }
  return out;
}

TProgramImage ReadProgram(std::string_view stream) {
  TStreamReader in(stream);
  TProgramImage image;
  const std::size_t constants = in.Count(2);
  image.Constants.reserve(constants);
  for (std::size_t i = 0; i < constants; ++i) image.Constants.push_back(ReadConstant(in));
  image.Labels.resize(in.Count(4));
  for (std::int32_t& target : image.Labels) target = in.Int32();
  image.Code.resize(in.Count(12));
  for (TInstruction& op : image.Code) {
    op.A = in.Int32();
    op.B = in.Int32();
    op.Op = in.Int32();
  }
  for (std::int32_t target : image.Labels)
    if (target < 0 || static_cast<std::size_t>(target) > image.Code.size())
      throw ECompilerError("Label target out of range");
  return image;
}

}  // namespace dorvanel
