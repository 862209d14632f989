#include "state/screen_requests.h"

Screen_Requests screen_requests;
