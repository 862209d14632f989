// The audio output device: one SDL2 audio device that pulls interleaved 32-bit
// float samples from a stream callback on SDL's audio thread. The mixer
// (audio/mixer.h) is the only caller; nothing here knows what is played.
// Entry points: audio_device_open (start output),
// audio_device_sample_rate, audio_device_close (stops the callback for good).
// With SDL_AUDIODRIVER=dummy the callback runs without any sound hardware.
#pragma once
#include "core/base.h"

// Fills `frames` frames of `channels` interleaved floats; runs on the audio thread.
typedef void (*Audio_Stream_Cb)(f32* buffer, i32 frames, i32 channels, void* user_data);

struct Audio_Device_Desc {
    i32 sample_rate = 48000;  // requested; the device may run at another rate
    i32 channels = 2;
    i32 buffer_frames = 1024;
    Audio_Stream_Cb stream_cb = nullptr;
    void* user_data = nullptr;
};

// Opens the default output device and starts pulling from the callback.
// False (and a line on stderr) when there is no device; the game then runs silent.
bool audio_device_open(const Audio_Device_Desc& desc);
// The device's actual sample rate; 0 when no device is open.
i32 audio_device_sample_rate();
// Stops and closes the device: once it returns the callback never runs again.
void audio_device_close();
