/*
 * Turns the source into a loaded program, with Run going through Compile each time so callers need
 * no separate compile step.
 */
#include "KepRuner.h"

#include "Compiler.h"
#include "KepComp.h"

namespace dorvanel {

void TKepRuner::Compile() {
  if (!program_) {
    TKepCompiler compiler(source_, [owner = owner_] {
      if (owner) owner->ProcessMessages();
    });
    compiler.Owner = owner_;
    compiler.Objects = &objects_;
    programStream_ = compiler.Compile();
    // Set last, so a throw above leaves it null and the next call compiles again.
    program_ = std::make_unique<TBinProg>(programStream_);
  }
}

void TKepRuner::Run() {
  Compile();
  program_->Run();
}

}  // namespace dorvanel
