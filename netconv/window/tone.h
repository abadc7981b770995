#pragma once

#include <QByteArray>
#include <memory>

namespace netconv
{

// Plays sine tones on the default audio output, one at a time, each returning when it has ended.
class Tone
{
public:
    Tone();
    ~Tone();
    Tone(const Tone &) = delete;
    Tone &operator=(const Tone &) = delete;

    // False at once when there is no audio output to play on; the caller then falls back.
    bool play(int frequencyHz, int durationMs);

private:
    struct Player;
    std::unique_ptr<Player> m_player;
};

// Mono signed 16-bit samples of a sine tone, faded in and out over a few milliseconds so that
// it starts and stops without a click.
QByteArray sineSamples(int frequencyHz, int durationMs, int sampleRate);

} // namespace netconv
