#pragma once
// Stands in for every request while ads are off.
#include "ads/AdsGameMobile.h"

class AdsGameMobile::NoRequestAds : public AdsGameMobile::Request {
 public:
  bool Show() override;
  void Stop() override;
};
