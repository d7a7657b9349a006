#pragma once
// The runner of a script component: compiles the component's source the first
// time it runs and keeps the loaded program for later runs.

#include "BinProg.h"
#include "HostTables.h"

#include <memory>
#include <string>
#include <string_view>

namespace dorvanel {

class TKepComp;

class TKepRuner {
 public:
  // source: the script text, lines joined with CR LF; it must outlive the runner.
  TKepRuner(const std::string& source, const TKepComp* owner) : source_(source), owner_(owner) {}

  // Adds a host object the script may name (upper-cased name, class, handle).
  void AddObject(std::string_view name, const THostObject& object) { objects_.Add(name, object); }
  void ClearObjects() { objects_.Clear(); }

  // Compiles unless compiled (ECompilerError leaves it uncompiled).
  void Compile();
  // Compile, then run the program.
  void Run();

  bool Compiled() const { return program_ != nullptr; }
  const std::string& ProgramStream() const { return programStream_; }
  TBinProg* Program() const { return program_.get(); }

 private:
  const std::string& source_;
  const TKepComp* owner_;
  tobjcollect objects_;
  std::string programStream_;
  std::unique_ptr<TBinProg> program_;
};

}  // namespace dorvanel
