/*
 * Lets copy workers put a read failure to another thread and wait for its answer, and stops them
 * all together. One mutex guards the question, hold and stop state, and its changes wake waiters
 * through one condition variable. Ask posts a question, Question hands it out until Reply answers
 * it, and Ask then clears it for the next worker.
 */
#include "install/copy_gate.h"

#include "platform/fault_kinds.h"

Error CopyGate::CopyFile(FolderCopy& copy, NativeStringView name, std::size_t file) {
    const Sha256Digest* expected = m_expected.empty() ? nullptr : m_expected[file];
    for (;;) {
        const Error error = copy.Copy(name, expected);
        if (IsNoSpace(error)) Halt(Stop::NoSpace);
        if (!IsMediumFault(error)) return error;
        if (Ask(file, error) != Answer::TryAgain) return error;
        copy.ReopenSource();
    }
}

bool CopyGate::Pass() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return MayGoOn(); });
    return m_stop == Stop::None;
}

CopyGate::Answer CopyGate::Ask(std::size_t file, const Error& error) {
    std::unique_lock<std::mutex> guard(m_lock);
    // A second failing worker waits here until the first question is closed, so m_file and m_error
    // describe one question at a time.
    m_changed.wait(guard, [this] { return MayGoOn(); });
    if (m_stop != Stop::None) return Answer::Cancel;
    m_asking = true;
    m_asked = true;
    m_answered = false;
    m_file = file;
    m_error = error;
    m_changed.wait(guard, [this] { return m_answered || m_stop != Stop::None; });
    // An answer already given wins over a stop that lands before this worker wakes.
    const Answer answer = m_answered ? m_answer : Answer::Cancel;
    m_asking = false;
    m_asked = false;
    m_changed.notify_all();
    return answer;
}

bool CopyGate::Question(std::size_t& file, Error& error) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Once answered, a question is not handed out again while its worker has yet to wake.
    if (!m_asked || m_answered) return false;
    file = m_file;
    error = m_error;
    return true;
}

void CopyGate::Reply(Answer answer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_answer = answer;
    m_answered = true;
    if (answer == Answer::Cancel && m_stop == Stop::None) m_stop = Stop::Cancelled;
    m_changed.notify_all();
}

void CopyGate::Hold(bool held) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_held = held;
    m_changed.notify_all();
}

void CopyGate::Halt(Stop why) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The first reason stays: Cancelled after NoSpace leaves NoSpace.
    if (m_stop == Stop::None) m_stop = why;
    m_changed.notify_all();
}

CopyGate::Stop CopyGate::Stopped() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stop;
}
