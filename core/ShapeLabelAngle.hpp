#pragma once
// The rotation of a label written along a side of a shape.

// The rotation in degrees (-90 to 90) of a label along the side from
// (lat1, lng1) to (lat2, lng2), so that it reads left to right whichever way
// the side runs: about 0 for a side running east or west, -90 north, 90 south.
double shapeLabelAngle(double lat1, double lng1, double lat2, double lng2);
