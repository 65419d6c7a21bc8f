// Marks an editor's own write of a pin, so that the host's report of that write, which may come from inside
// the write (re-entrant), is not read back: set for the life of the guard, cleared also when the write
// throws.
#pragma once

namespace vl {

class WriteFlag {
  public:
    explicit WriteFlag(bool& flag) : flag(flag) { flag = true; }
    ~WriteFlag() { flag = false; }
    WriteFlag(const WriteFlag&) = delete;
    WriteFlag& operator=(const WriteFlag&) = delete;

  private:
    bool& flag;
};

} // namespace vl
