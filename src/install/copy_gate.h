#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/file_copy.h"
#include "platform/sha256.h"

// Between the copy's workers and the thread that serves the person. A
// worker whose medium file cannot be read asks, one worker at a time, and
// every worker waits before its next file while a question is open, or
// while the engine's thread holds the copy (to ask the person itself); a
// stop (the person's cancel, or a full target) ends every worker before its
// next file.
class CopyGate {
  public:
    enum class Answer { TryAgain, Skip, Cancel };
    enum class Stop { None, Cancelled, NoSpace };

    // Before the workers start: each listed file's digest (null for a file
    // the medium's list does not name), which its content must have; empty
    // for a medium without a list.
    void Expect(std::vector<const Sha256Digest*> digests) { m_expected = std::move(digests); }

    // A worker's step for one file (`file` its index in the listing):
    // copies it (checking its digest, when one is expected), reads it afresh
    // as long as the person answers Try Again, and stops the copy when the
    // target is full. The file's error, none when it was copied.
    Error CopyFile(FolderCopy& copy, NativeStringView name, std::size_t file);

    // Before each file: waits while a question is open; false once stopped.
    bool Pass();

    // The engine's thread: the question waiting for the person, if any.
    bool Question(std::size_t& file, Error& error);
    void Reply(Answer answer);

    // The engine's thread: holds the workers before their next file, and
    // lets them go on.
    void Hold(bool held);

    void Halt(Stop why);
    Stop Stopped() const;

  private:
    Answer Ask(std::size_t file, const Error& error);
    // With m_lock held: a worker may go on (or is stopped).
    bool MayGoOn() const { return (!m_asking && !m_held) || m_stop != Stop::None; }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_asking = false;
    bool m_held = false;
    bool m_asked = false;
    bool m_answered = false;
    std::size_t m_file = 0;
    Error m_error;
    Answer m_answer = Answer::Skip;
    Stop m_stop = Stop::None;
    std::vector<const Sha256Digest*> m_expected;
};
