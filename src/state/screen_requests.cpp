/*
 * Holds the pending requests; repeated configuration loads keep the earliest grant until followed.
 */
#include "state/screen_requests.h"

Screen_Requests screen_requests;

void screen_config_follow(f32 previous_grant) {
    Screen_Requests& r = screen_requests;
    if (!r.config_follow) r.config_grant = previous_grant;
    r.config_follow = true;
}
