/*
 * Keeps the done and undone lists of steps, each step being a name and one or more entries.
 * `record` adds an entry to the open chunk or as a new step, and always clears the redo list.
 * `undo` and `redo` move one step between the lists, running its entries backward or forward.
 * Chunks nest by depth, and only the outermost close commits the gathered entries as one step.
 * `trim` keeps the done list at `length_` steps unless the length is infinite.
 */
#include "cmd/undo_queue.h"

namespace loom::cmd {

namespace {

// Owns the wrapped command, which is deleted along with the entry.
class CommandUndoEntry final : public UndoEntry {
 public:
  explicit CommandUndoEntry(std::unique_ptr<MPxCommand> command) : command_(std::move(command)) {}
  std::string name() const override { return command_->commandString().asChar(); }
  MStatus undo() override { return command_->undoIt(); }
  MStatus redo() override { return command_->redoIt(); }

 private:
  std::unique_ptr<MPxCommand> command_;
};

// Sets a flag for the time of an undo or redo, also when an entry throws.
class FlagScope {
 public:
  // The destructor resets the flag, so `undoing_` or `redoing_` is cleared on every exit from the
  // scope that owns it.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::unique_ptr<UndoEntry> commandEntry(std::unique_ptr<MPxCommand> command) {
  return std::make_unique<CommandUndoEntry>(std::move(command));
}

UndoQueue::UndoQueue() = default;

UndoQueue::~UndoQueue() {
  // Newest first, the reverse of the order the commands were made in.
  undone_.clear();
  while (!done_.empty()) done_.pop_back();
}

void UndoQueue::setEnabled(bool on, bool flushQueue) {
  enabled_ = on;
  // Turning undo on never flushes, and turning it off flushes only when asked.
  if (!on && flushQueue) flush();
}

bool UndoQueue::isRecording() const {
  // The innermost entry in `runFlags_` decides; an empty stack allows recording.
  const bool runAsks = runFlags_.empty() || runFlags_.back();
  return enabled_ && runAsks && !undoing_ && !redoing_;
}

void UndoQueue::record(std::unique_ptr<UndoEntry> entry) {
  undone_.clear();
  if (chunkDepth_ > 0) {
    // A chunk opened with an empty name is named after its first entry.
    if (chunk_->name.empty()) chunk_->name = entry->name();
    chunk_->entries.push_back(std::move(entry));
    return;
  }
  UndoStep step;
  step.name = entry->name();
  step.entries.push_back(std::move(entry));
  done_.push_back(std::move(step));
  trim();
}

void UndoQueue::openChunk(const std::string& name) {
  // Only the outermost open makes the chunk, so names given to nested opens are ignored.
  if (chunkDepth_++ == 0) {
    chunk_ = std::make_unique<UndoStep>();
    chunk_->name = name;
  }
}

MStatus UndoQueue::closeChunk() {
  if (chunkDepth_ == 0) return MS::kFailure;
  if (--chunkDepth_ > 0) return MS::kSuccess;
  std::unique_ptr<UndoStep> step = std::move(chunk_);
  // A chunk that gathered nothing adds no step.
  if (!step->entries.empty()) {
    done_.push_back(std::move(*step));
    trim();
  }
  return MS::kSuccess;
}

// The step leaves its list while it runs, so that an undoIt or redoIt that flushes the queue cannot pull
// it away from under the loop; a failing step goes back where it was.
MStatus UndoQueue::undo(std::string& name) {
  if (done_.empty()) return MS::kNotFound;
  UndoStep step = std::move(done_.back());
  done_.pop_back();
  name = step.name;
  MStatus status = MS::kSuccess;
  {
    FlagScope scope(undoing_);
    // Entries are undone newest first, e.g. A, B, C undo as C, B, A, and the loop stops at the
    // first failure.
    for (auto it = step.entries.rbegin(); it != step.entries.rend() && status; ++it) status = (*it)->undo();
  }
  if (status) {
    undone_.push_back(std::move(step));
  } else {
    done_.push_back(std::move(step));
  }
  return status;
}

MStatus UndoQueue::redo(std::string& name) {
  if (undone_.empty()) return MS::kNotFound;
  UndoStep step = std::move(undone_.back());
  undone_.pop_back();
  name = step.name;
  MStatus status = MS::kSuccess;
  {
    FlagScope scope(redoing_);
    for (auto it = step.entries.begin(); it != step.entries.end() && status; ++it) status = (*it)->redo();
  }
  if (status) {
    done_.push_back(std::move(step));
    // Trimmed because the done list has grown by one.
    trim();
  } else {
    undone_.push_back(std::move(step));
  }
  return status;
}

void UndoQueue::flush() {
  undone_.clear();
  done_.clear();
  // An open chunk survives a flush with its entries emptied, so the depth still matches the
  // pending closes.
  if (chunk_) chunk_->entries.clear();
}

std::string UndoQueue::undoName() const { return done_.empty() ? std::string() : done_.back().name; }
std::string UndoQueue::redoName() const { return undone_.empty() ? std::string() : undone_.back().name; }

std::vector<std::string> UndoQueue::stepNames() const {
  std::vector<std::string> names;
  for (const UndoStep& step : done_) names.push_back(step.name);
  return names;
}

void UndoQueue::setLength(unsigned int length) {
  length_ = length;
  trim();
}

void UndoQueue::setInfinite(bool infinite) {
  infinite_ = infinite;
  trim();
}

void UndoQueue::trim() {
  if (infinite_) return;
  while (done_.size() > length_) done_.pop_front();
}

}  // namespace loom::cmd
