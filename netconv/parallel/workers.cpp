#include "netconv/parallel/workers.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace netconv
{

Workers::Workers(qsizetype threads, const ThreadStarter &start)
{
    const ThreadStarter make =
        start ? start : [](std::function<void()> body) { return std::thread(std::move(body)); };
    // Those made before the system gives no thread, or no memory for one, do the work with the
    // calling thread. Room for them all is reserved first, so that a thread once made is always
    // kept: a std::thread dropped unjoined ends the process.
    try {
        m_threads.reserve(size_t(std::max<qsizetype>(threads - 1, 0)));
        for (qsizetype t = 1; t < threads; ++t)
            m_threads.push_back(make([this] { work(); }));
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
}

Workers::~Workers()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void Workers::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Task &task = *m_queue.front();
        m_queue.pop_front();
        run(task, lock);
    }
}

void Workers::run(Task &task, std::unique_lock<std::mutex> &lock)
{
    task.state = Task::Running;
    lock.unlock();
    try {
        task.body();
    } catch (...) {
        task.failure = std::current_exception();
    }
    // What the task holds goes before its end is told: its group may go right after.
    task.body = {};
    lock.lock();
    task.state = Task::Ended;
    m_ended.notify_all();
}

Tasks::~Tasks()
{
    std::unique_lock<std::mutex> lock(m_workers.m_mutex);
    for (qsizetype k = 0; k < qsizetype(m_tasks.size()); ++k)
        waitLocked(k, lock);
}

qsizetype Tasks::start(std::function<void()> body)
{
    {
        const std::lock_guard<std::mutex> lock(m_workers.m_mutex);
        // A task that cannot be queued is not in the group either, so that it never runs when
        // start() has thrown.
        m_tasks.emplace_back();
        try {
            m_workers.m_queue.push_back(&m_tasks.back());
        } catch (...) {
            m_tasks.pop_back();
            throw;
        }
        m_tasks.back().body = std::move(body);
    }
    m_workers.m_queued.notify_one();
    return qsizetype(m_tasks.size()) - 1;
}

void Tasks::waitLocked(qsizetype k, std::unique_lock<std::mutex> &lock)
{
    Workers::Task &awaited = m_tasks[size_t(k)];
    while (awaited.state != Workers::Task::Ended) {
        while (m_firstQueued < qsizetype(m_tasks.size()) &&
               m_tasks[size_t(m_firstQueued)].state != Workers::Task::Queued)
            ++m_firstQueued;
        if (m_firstQueued == qsizetype(m_tasks.size())) {
            m_workers.m_ended.wait(lock);
            continue;
        }
        Workers::Task &task = m_tasks[size_t(m_firstQueued)];
        std::deque<Workers::Task *> &queue = m_workers.m_queue;
        queue.erase(std::find(queue.begin(), queue.end(), &task));
        m_workers.run(task, lock);
    }
}

void Tasks::wait(qsizetype k)
{
    std::unique_lock<std::mutex> lock(m_workers.m_mutex);
    waitLocked(k, lock);
    const std::exception_ptr failure = m_tasks[size_t(k)].failure;
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

void Tasks::wait()
{
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(m_workers.m_mutex);
        for (qsizetype k = 0; k < qsizetype(m_tasks.size()); ++k) {
            waitLocked(k, lock);
            if (!failure)
                failure = m_tasks[size_t(k)].failure;
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace netconv
