/*
 * Answers a show request with false and holds nothing to release.
 */
#include "ads/NoRequestAds.h"

bool AdsGameMobile::NoRequestAds::Show() { return false; }
void AdsGameMobile::NoRequestAds::Stop() {}
