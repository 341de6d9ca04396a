/*
 * Runs one worker thread that sizes up the medium and then answers questions about destinations.
 * The caller's thread and the worker share the question, the measure and the failure under one
 * mutex, and a single condition variable signals changes to them.
 */
#include "install/space_watch.h"

SpaceWatch::SpaceWatch(const InstallPlan& plan, Report report)
    : m_plan(plan), m_report(std::move(report)) {
    // Started last, once every member it uses exists.
    m_thread = std::thread(&SpaceWatch::Run, this);
}

SpaceWatch::~SpaceWatch() {
    {
        // Locked although the flag is atomic: set between the worker's look at it and its sleep,
        // the notice would be lost and join would wait forever.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SpaceWatch::Ask(const wxString& destination) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure) std::rethrow_exception(m_failure);
        m_question = destination;
    }
    m_changed.notify_all();
}

const MediumSize& SpaceWatch::Medium() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_medium != nullptr || m_failure; });
    // Also throws when the measure succeeded and a later question failed.
    if (m_failure) std::rethrow_exception(m_failure);
    return *m_medium;
}

void SpaceWatch::Run() {
    try {
        Measure();
    } catch (...) {
        // Rethrown on the caller's thread at its next question.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
        }
        m_changed.notify_all();
    }
}

void SpaceWatch::Measure() {
    auto medium = std::make_unique<MediumSize>(m_plan.source, ListingReport{}, &m_stop);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_medium = std::move(medium);
    }
    m_changed.notify_all();
    for (;;) {
        InstallPlan plan = m_plan;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_question.has_value(); });
            if (m_stop) return;
            plan.destination = *m_question;
            // Emptied before measuring, so that a destination asked for meanwhile waits for the
            // next round.
            m_question.reset();
        }
        // The medium's measure is never changed again: read without the lock.
        m_report(MeasureDestination(*m_medium, plan));
    }
}
