// The toolbar's shown or hidden state (the ToggleBar key flips it); the
// camera leaves room for a shown bar when it frames the play area.
#pragma once

extern bool toolbar_hidden;
