#pragma once
// The second ad network's listener interfaces and result codes. The kit calls listeners on the main thread,
// from the frame, never inside the call that asked for the work. A listener that is destroyed before its
// answer arrives is skipped: every listener carries a life token for that.
#include <string>
#include <string_view>

#include "platform/core/Lifetime.h"

namespace eng {

enum class AltAdsInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AltAdsLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AltAdsShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection,
                             AlreadyShowing, InternalError };
enum class AltAdsShowCompletionState { Skipped, Completed, Unknown };
enum class AltBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

std::string_view Name(AltAdsInitializationError error);
std::string_view Name(AltAdsLoadError error);
std::string_view Name(AltAdsShowError error);
std::string_view Name(AltAdsShowCompletionState state);

class AltAdsListener {
 public:
  AltAdsListener() = default;
  AltAdsListener(const AltAdsListener&) = delete;
  AltAdsListener& operator=(const AltAdsListener&) = delete;
  const Lifetime& ListenerLife() const { return _listenerLife; }

 protected:
  ~AltAdsListener() { _listenerLife->alive = false; }

 private:
  Lifetime _listenerLife = MakeLifetime();
};

class IAltAdsInitializationListener : public virtual AltAdsListener {
 public:
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AltAdsInitializationError error, const std::string& message) = 0;

 protected:
  virtual ~IAltAdsInitializationListener() = default;
};

class IAltAdsLoadListener : public virtual AltAdsListener {
 public:
  virtual void OnAdsAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdsFailedToLoad(const std::string& placementId, AltAdsLoadError error,
                                 const std::string& message) = 0;

 protected:
  virtual ~IAltAdsLoadListener() = default;
};

class IAltAdsShowListener : public virtual AltAdsListener {
 public:
  virtual void OnAdsShowFailure(const std::string& placementId, AltAdsShowError error,
                                const std::string& message) = 0;
  virtual void OnAdsShowStart(const std::string& placementId) = 0;
  virtual void OnAdsShowClick(const std::string& placementId) = 0;
  virtual void OnAdsShowComplete(const std::string& placementId, AltAdsShowCompletionState state) = 0;

 protected:
  virtual ~IAltAdsShowListener() = default;
};

}  // namespace eng
