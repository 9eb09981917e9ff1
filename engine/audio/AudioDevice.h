#pragma once
#include <span>
#include <string>

namespace engine {

// The process's audio output (OpenAL Soft). Opened on first use; a missing
// or lost device is logged once and everything audio goes on silently:
// voices then never report playing, so pools free themselves.
//
// Headless runs select the library's null output with ALSOFT_DRIVERS=null;
// ALSOFT_CONF can point at a config whose wave driver records the mix.
class AudioDevice {
public:
    // Opens the default device once; later calls only report the outcome.
    static bool Open();
    // Instead of a device: a mix the caller renders itself, stereo floats at
    // `frequency`, so tests can run minutes of sound in moments. Only while
    // no device is open.
    static bool OpenLoopback(int frequency);
    // The next frames of a loopback mix (stereo.size() / 2 of them). Streams
    // are refilled by AudioStreamer::Pump between renders, not by a thread.
    static bool Render(std::span<float> stereo);
    // Releases every voice and clip buffer, then the context and device.
    // A later Open starts afresh (tests use this).
    static void Close();
    // Open, connected and not failed.
    static bool IsAvailable();
    // Checks that the device is still connected; call it now and then.
    static void Poll();
    static std::string DeviceName();
    static int OutputFrequency();

    // Changes made while a Batch lives reach the mixer together, so voices
    // started or moved as a group stay sample-aligned.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        bool m_Active;
    };

private:
    static bool StartContext(const int* attributes);
};

}  // namespace engine
