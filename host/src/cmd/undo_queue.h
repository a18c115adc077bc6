#pragma once
// The undo queue: a list of done steps and a list of undone ones (the redo list). A step is one undoable
// command, or everything recorded between an open and a close of an undo chunk. See DESIGN.md (the `cmd`
// layer) for when a command is recorded.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

namespace loom::cmd {

// One recorded action: an undoable command object, or an undo record of a host command.
class UndoEntry {
 public:
  virtual ~UndoEntry() = default;
  virtual std::string name() const = 0;
  virtual MStatus undo() = 0;
  virtual MStatus redo() = 0;
};

// Holds a command object for the queue; the queue owns it from then on.
std::unique_ptr<UndoEntry> commandEntry(std::unique_ptr<MPxCommand> command);

struct UndoStep {
  std::string name;
  std::vector<std::unique_ptr<UndoEntry>> entries;
};

class UndoQueue {
 public:
  UndoQueue();
  ~UndoQueue();
  UndoQueue(const UndoQueue&) = delete;
  UndoQueue& operator=(const UndoQueue&) = delete;

  // The queue's on/off switch (`undoInfo -state`). Turning it off with `flush` empties both lists.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on, bool flush);

  // Whether a command that finishes now is recorded: the switch is on, the innermost run (executeCommand
  // with its undo flag, or the top level) asked for it, and no undo or redo is under way.
  bool isRecording() const;
  void pushRunFlag(bool undoEnabled) { runFlags_.push_back(undoEnabled); }
  void popRunFlag() { runFlags_.pop_back(); }

  // Adds an entry as a step of its own, or to the open chunk. Clears the redo list.
  void record(std::unique_ptr<UndoEntry> entry);

  // Chunks nest; the outermost close makes one step of everything recorded inside (none when empty).
  void openChunk(const std::string& name);
  MStatus closeChunk();
  int chunkDepth() const { return chunkDepth_; }

  // Undoes the last step (its entries in reverse order) or redoes the next one. Failing entries leave the
  // step where it was. `name` receives the step's name.
  MStatus undo(std::string& name);
  MStatus redo(std::string& name);
  bool isUndoing() const { return undoing_; }
  bool isRedoing() const { return redoing_; }

  // Empties both lists (an open chunk stays open, emptied).
  void flush();

  std::size_t undoCount() const { return done_.size(); }
  std::size_t redoCount() const { return undone_.size(); }
  std::string undoName() const;
  std::string redoName() const;
  std::vector<std::string> stepNames() const;

  // The most steps kept when the queue is not infinite; the oldest go first.
  unsigned int length() const { return length_; }
  void setLength(unsigned int length);
  bool infinite() const { return infinite_; }
  void setInfinite(bool infinite);

 private:
  void trim();

  std::deque<UndoStep> done_;
  std::vector<UndoStep> undone_;  // the next step to redo is at the back
  std::unique_ptr<UndoStep> chunk_;
  int chunkDepth_ = 0;
  std::vector<bool> runFlags_;
  bool enabled_ = true;
  bool undoing_ = false;
  bool redoing_ = false;
  bool infinite_ = true;
  unsigned int length_ = 50;
};

}  // namespace loom::cmd

namespace loom::cmd {

// For tool commands that finish themselves (MPxToolCommand::doFinalize): logs the command's text and puts
// the object on the undo queue, which owns it from then on. With the queue off, or during an undo or
// redo, the object is destroyed instead.
MStatus queueFinalizedCommand(MPxCommand* command);

}  // namespace loom::cmd
