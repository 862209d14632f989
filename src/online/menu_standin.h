// The online services' acts that the menus call, until the bug report and
// usage records are built: the bug report dialog does not open yet; usage
// sharing is switched and saved (queued records are dropped when it goes
// off); the privacy policy opens the game folder's PRIVACY_POLICY.html.
// Entry points: bugreport_open, usage_sharing_toggle, privacy_policy_open.
#pragma once

void bugreport_open();
void usage_sharing_toggle(bool on);
void privacy_policy_open();
