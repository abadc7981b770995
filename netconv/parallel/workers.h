#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace netconv
{

// Makes a thread that runs `body`; throws std::system_error when the system gives none.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// The threads that work is shared among: the calling thread and up to `threads - 1` more, made
// once here and kept until the set goes, so that no piece of work ever makes a thread. When the
// system gives fewer (a process short of memory may get none), fewer do the same work, down to
// the calling thread alone.
class Workers
{
public:
    explicit Workers(qsizetype threads, const ThreadStarter &start = {});
    ~Workers();
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    // The threads that work: the calling one and those made.
    qsizetype threads() const { return qsizetype(m_threads.size()) + 1; }

private:
    friend class Tasks;
    struct Task {
        std::function<void()> body;
        enum State { Queued, Running, Ended } state = Queued;
        std::exception_ptr failure;
    };
    void work();
    // Runs a task taken from the queue; the lock is held before and after.
    void run(Task &task, std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    std::condition_variable m_queued; // the made threads wait here for a task
    std::condition_variable m_ended;  // threads that wait for a task wait here
    std::deque<Task *> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// Tasks started on one set of workers. Each runs once, on a made thread or, when none has taken
// it by then, on a thread that waits for its group; a waiting thread runs only its own group's
// tasks, so a task that waits for tasks of its own never waits for one that no thread can take.
// Every task has ended when the group goes.
class Tasks
{
public:
    explicit Tasks(Workers &workers) : m_workers(workers) {}
    ~Tasks();
    Tasks(const Tasks &) = delete;
    Tasks &operator=(const Tasks &) = delete;

    // Queues a task; returns its number in the group, counted from 0. When it throws (for want
    // of memory), the task is not in the group and never runs.
    qsizetype start(std::function<void()> body);
    // Returns once task k has ended, and throws what it threw.
    void wait(qsizetype k);
    // Returns once every task has ended, and throws what the first of them that threw threw.
    void wait();

private:
    // Runs queued tasks of the group until task k has ended; the lock is held before and after.
    void waitLocked(qsizetype k, std::unique_lock<std::mutex> &lock);

    Workers &m_workers;
    std::deque<Workers::Task> m_tasks; // stays where it is as tasks are added
    qsizetype m_firstQueued = 0;       // no task before it is still queued
};

} // namespace netconv
