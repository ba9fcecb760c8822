/*
 * show records its text and, while cancels remain, calls the given cancel at once. Each indicator
 * it returns writes its texts, steps and counts back into the same ScriptedBusy, which must
 * outlive them.
 */
#include "tests/common/ScriptedBusy.h"

namespace strandix {

class TScriptedIndicator : public IBusyIndicator {
 public:
  explicit TScriptedIndicator(ScriptedBusy& busy) : busy_(busy) {}
  void setText(const QString& what) override { busy_.shown_ << what; }
  void setProgress(const QString& step, int done, int total) override {
    busy_.steps_ << step;
    busy_.lastDone_ = done;
    busy_.lastTotal_ = total;
  }

 private:
  ScriptedBusy& busy_;
};

IBusyIndicator* ScriptedBusy::show(const QString& what, std::function<void()> cancel) {
  shown_ << what;
  // A null cancel does not use up a pending press.
  if (cancels_ > 0 && cancel) {
    --cancels_;
    ++pressed_;
    cancel();
  }
  // Every call returns a fresh indicator.
  return new TScriptedIndicator(*this);
}

}  // namespace strandix
