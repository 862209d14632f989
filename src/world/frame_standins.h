// The world's steps in the frame loop that come with later work: thinning the
// crowd to the unit cap after an install does nothing until the cap lands.
// Entry point: thin_crowd.
#pragma once

void thin_crowd();
