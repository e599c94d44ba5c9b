/*
 * Gives the second ad network's result codes fixed upper-case texts, with one overload of Name per
 * enum, so the argument's type picks the table. Each returned view points at a string literal, so
 * it stays valid for the whole run and can be kept without a copy.
 */
#include "platform/adkit/AltAdListeners.h"

namespace eng {

std::string_view Name(AltAdsInitializationError error) {
  switch (error) {
    case AltAdsInitializationError::InternalError: return "INTERNAL_ERROR";
    case AltAdsInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case AltAdsInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    // Covers Unknown and any value without a case above, so a code newly added to the enum reads
    // as UNKNOWN until it gets a case; the other overloads work the same way.
    default: return "UNKNOWN";
  }
}

std::string_view Name(AltAdsLoadError error) {
  switch (error) {
    case AltAdsLoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case AltAdsLoadError::InternalError: return "INTERNAL_ERROR";
    case AltAdsLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case AltAdsLoadError::NoFill: return "NO_FILL";
    case AltAdsLoadError::Timeout: return "TIMEOUT";
    default: return "UNKNOWN";
  }
}

std::string_view Name(AltAdsShowError error) {
  switch (error) {
    case AltAdsShowError::NotInitialized: return "NOT_INITIALIZED";
    case AltAdsShowError::NotReady: return "NOT_READY";
    case AltAdsShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case AltAdsShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case AltAdsShowError::NoConnection: return "NO_CONNECTION";
    case AltAdsShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case AltAdsShowError::InternalError: return "INTERNAL_ERROR";
    default: return "UNKNOWN";
  }
}

std::string_view Name(AltAdsShowCompletionState state) {
  switch (state) {
    case AltAdsShowCompletionState::Skipped: return "SKIPPED";
    case AltAdsShowCompletionState::Completed: return "COMPLETED";
    default: return "UNKNOWN";
  }
}

}  // namespace eng
