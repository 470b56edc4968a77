#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/core/Callback.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

namespace tw {

class IStream;
class RunLoop;

// What a clip is played as.
enum AudioType : int32_t {
    kAudioEffect = 0,
    kAudioBackgroundMusic = 1,  // any value but 0 plays as music
};

// Play channels of ISimpleAudioPlayService::Play.
enum AudioChannel : uint32_t {
    kAudioChannelEffect = 0,
    kAudioChannelMusic = 1,  // any value but 0 is the music channel
};

// Loop count that repeats until stopped.
constexpr int kAudioLoopForever = -1;

enum AudioPlayEvent : int32_t {
    kAudioPlayStarted = 0,
    kAudioPlayFinished = 1,
};

// What is known of a clip.
struct AudioInfo {
    int64_t durationMs = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
};

// A loaded clip.
class IAudio : public IRefCounted {
  public:
    virtual bool GetInfo(AudioInfo* info) = 0;
};

// One play of a clip, to query or stop it.
class IAudioPlayStatus : public IRefCounted {
  public:
    virtual bool IsPlaying() = 0;
    virtual void Stop(int64_t fadeMs) = 0;
    virtual bool GetVolume(double* volume) = 0;
    virtual bool SetVolume(double volume, int64_t fadeMs) = 0;
    virtual void SetEventCallback(const Callback2<IAudioPlayStatus*, AudioPlayEvent>& callback,
                                  RunLoop* loop) = 0;
};

// Sound effects and one music track.
class ISimpleAudioPlayService {
  public:
    virtual void StopAll(int64_t fadeMs) = 0;
    virtual Ref<IAudio> LoadAudioFile(const char* path, AudioType type, unsigned flags,
                                      unsigned reserved) = 0;
    virtual Ref<IAudio> LoadAudioFile(const void* bytes, size_t length, AudioType type, unsigned flags,
                                      unsigned reserved) = 0;
    virtual Ref<IAudio> LoadAudioFile(IStream* stream, size_t length, AudioType type, unsigned flags,
                                      unsigned reserved) = 0;
    virtual Ref<IAudioPlayStatus> Play(const Ref<IAudio>& clip, int loops, double volume, int64_t startMs,
                                       unsigned channel, int64_t fadeMs) = 0;
    virtual Ref<IAudioPlayStatus> PlayEx(const Ref<IAudio>& clip, int64_t startMs, int64_t lengthMs,
                                         int loops, double volume, unsigned channel, int64_t fadeMs) = 0;

  protected:
    virtual ~ISimpleAudioPlayService() {}
};

}  // namespace tw
