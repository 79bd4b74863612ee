#pragma once
// Mainland China's map datum (GCJ-02): whether a coordinate lies inside an
// outline of mainland China, and the shift between WGS-84 and GCJ-02 there.
// Outside the outline every conversion but gcj02Encrypt answers its input.

#include <vector>

#include "platform/graphics/Geometry.hpp"
#include "platform/map/Coordinate.hpp"

class VEGeoLimited {
  public:
    // The one instance, made on first use (safe when two threads ask first).
    static VEGeoLimited& sharedInstance();

    VEGeoLimited(const VEGeoLimited&) = delete;
    VEGeoLimited& operator=(const VEGeoLimited&) = delete;

    // Whether a plane point (x = longitude, y = latitude, degrees) lies inside
    // the outline (even-odd rule). NaN is outside.
    bool inChina(const platform::Point& p) const;

    // WGS-84 to GCJ-02 inside the outline, unchanged outside. Three names,
    // one conversion: each screen keeps the name it was written with.
    void transfromGuobiaoToMars(double lat, double lng, double& tarLat, double& tarLng) const;
    void transform_earth_2_mars(double lat, double lng, double& tarLat, double& tarLng) const;
    platform::Coordinate guobiaoJiaMi(double bdLat, double bdLon) const;
    // WGS-84 to GCJ-02 everywhere, without the region test.
    platform::Coordinate gcj02Encrypt(double bdLat, double bdLon) const;

    // GCJ-02 to WGS-84; the region test is made on the GCJ-02 input.
    platform::Coordinate guobiaoJieMi(double gjLat, double gjLon) const;
    platform::Coordinate guobiaoToHuoXing(const platform::Coordinate& c) const;
    void transform_mars_2_earth(double lat, double lng, double& tarLat, double& tarLng) const;

    // The shift series in metres, north and east, of x = longitude - 105 and
    // y = latitude - 35. Three pairs of names for one pair of series.
    static double transformLat(double x, double y);
    static double transformLon(double x, double y);
    static double earthMarsLat(double x, double y) { return transformLat(x, y); }
    static double earthMarsLng(double x, double y) { return transformLon(x, y); }
    static double transform_earth_2_mars_lat(double x, double y) { return transformLat(x, y); }
    static double transform_earth_2_mars_lng(double x, double y) { return transformLon(x, y); }

    // The outline, in the order it is drawn; it closes from the last point
    // back to the first.
    const std::vector<platform::Point>& geoLimited() const { return _geoLimited; }

  private:
    VEGeoLimited();

    std::vector<platform::Point> _geoLimited;
    double minX_ = 0;
    double maxX_ = 0;
    double minY_ = 0;
    double maxY_ = 0;
};
