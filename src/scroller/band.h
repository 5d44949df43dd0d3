// The scroller band on screen: virtualScreen rows 47-67 at screen rows
// 165-185, separator lines at 186 and 187, and by DetailLevel the reflection
// in rows 188-199; columns 20-299 only.
#pragma once

void presentBand();
