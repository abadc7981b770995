#include "netconv/window/tone.h"

#include <QtEndian>
#include <cmath>

#ifdef NETCONV_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#endif

namespace netconv
{

QByteArray sineSamples(int frequencyHz, int durationMs, int sampleRate)
{
    const qint64 count = qint64(sampleRate) * qMax(durationMs, 0) / 1000;
    const qint64 fade = qMin<qint64>(sampleRate / 200, count / 2); // 5 ms
    QByteArray bytes(count * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(bytes.data());
    constexpr double pi = 3.14159265358979323846;
    const double step = 2.0 * pi * frequencyHz / sampleRate;
    for (qint64 i = 0; i < count; ++i) {
        double gain = 0.5;
        const qint64 edge = qMin(i, count - 1 - i);
        if (edge < fade)
            gain *= double(edge) / double(fade);
        out[i] = qToLittleEndian(qint16(std::lround(gain * 32767.0 * std::sin(step * double(i)))));
    }
    return bytes;
}

#ifdef NETCONV_HAVE_MULTIMEDIA

namespace
{

constexpr int SAMPLE_RATE = 48000;
// How long past its duration a tone may take before the caller gives up waiting for it.
constexpr int GRACE_MS = 1500;

// Runs on the player's thread, whose own event loop drives the sink while the window's thread
// blocks as a beep does.
bool playOn(const QAudioDevice &device, int frequencyHz, int durationMs)
{
    QAudioFormat format;
    format.setSampleRate(SAMPLE_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;
    QByteArray samples = sineSamples(frequencyHz, durationMs, SAMPLE_RATE);
    QBuffer buffer(&samples);
    buffer.open(QIODevice::ReadOnly);

    QAudioSink sink(device, format);
    QEventLoop loop;
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&loop](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            loop.quit();
    });
    QTimer::singleShot(durationMs + GRACE_MS, &loop, &QEventLoop::quit);
    sink.start(&buffer);
    if (sink.error() != QAudio::NoError)
        return false;
    loop.exec();
    sink.stop();
    return true;
}

struct Request {
    QSemaphore done;
    std::atomic<bool> played{false};
};

} // namespace

struct Tone::Player {
    QThread thread;
    QObject *context = new QObject;

    Player()
    {
        context->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
        thread.start();
    }
    ~Player()
    {
        thread.quit();
        thread.wait();
    }
};

Tone::Tone() = default;
Tone::~Tone() = default;

bool Tone::play(int frequencyHz, int durationMs)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    if (!m_player)
        m_player = std::make_unique<Player>();
    auto request = std::make_shared<Request>();
    QMetaObject::invokeMethod(
        m_player->context,
        [request, device, frequencyHz, durationMs] {
            request->played = playOn(device, frequencyHz, durationMs);
            request->done.release();
        },
        Qt::QueuedConnection);
    // A sink that never reports its end must not hang the window; the tone then counts as
    // played, so the bell does not follow it.
    if (!request->done.tryAcquire(1, durationMs + 2 * GRACE_MS))
        return true;
    return request->played;
}

#else

struct Tone::Player {
};

Tone::Tone() = default;
Tone::~Tone() = default;

bool Tone::play(int, int)
{
    return false;
}

#endif

} // namespace netconv
