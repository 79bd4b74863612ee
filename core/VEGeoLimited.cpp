#include "core/VEGeoLimited.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr double kPi = 3.141592653589793;
// Krassovsky 1940, the ellipsoid the shift is defined on.
constexpr double kKrassovskyRadius = 6378245.0;
constexpr double kKrassovskyEccentricitySquared = 0.006693421622965943;
constexpr double kKrassovskyRadiusTimesOneMinusE2 = 6335552.717000426;

// Longitude, latitude and 0 per triple, triples separated by one blank, read
// as single-precision numbers. The outline is coarse: it keeps Hong Kong,
// Macau, Taiwan and the sea out, but it has no Mongolian border: its closing
// edge runs straight from 115.2°E 48.1°N to 86.7°E 49.1°N, so Mongolia south
// of that line (Ulaanbaatar included) counts as inside.
constexpr std::string_view kOutline =
    "86.7341163,49.1165601,0 86.7026430,48.6557048,0 85.8300361,48.3995019,0 "
    "85.8280816,47.0596946,0 83.2741780,47.0302878,0 82.5256610,45.1743243,0 "
    "80.4142386,44.8857136,0 80.9237609,43.3292318,0 80.4273806,42.0652076,0 "
    "77.7008992,40.9486829,0 76.9549317,41.0110511,0 76.4691920,40.3071892,0 "
    "75.6937712,40.3269088,0 74.9625279,40.2905280,0 73.9142837,39.5094690,0 "
    "74.5397950,38.6381675,0 75.1030877,37.1307879,0 76.3570909,36.3605466,0 "
    "77.1931773,35.7816516,0 77.8678186,35.6332394,0 79.0394362,36.1557507,0 "
    "80.2820691,35.6299266,0 80.4563063,35.4177778,0 79.7686047,34.2956382,0 "
    "79.4501753,33.9653234,0 78.9459166,33.9165760,0 79.1578382,33.5913230,0 "
    "79.6485891,32.6200737,0 79.1577108,32.4801653,0 78.8582350,31.5323608,0 "
    "80.9944056,30.2458824,0 81.7358489,30.3421789,0 85.6898828,28.2842941,0 "
    "88.5377856,28.0936042,0 89.6744143,28.2022141,0 91.7527082,27.8328837,0 "
    "97.2835713,28.2817530,0 97.5975769,28.4190453,0 98.6467920,27.5746808,0 "
    "98.6555728,25.9744532,0 97.5269730,24.3949987,0 98.3120621,24.0747643,0 "
    "99.0611237,23.1432597,0 100.0125020,21.7922593,0 101.3536903,21.2509979,0 "
    "101.7811570,21.1730055,0 101.5872830,22.1493439,0 101.6861113,22.3707023,0 "
    "102.2417347,22.5560959,0 104.1078328,22.7217921,0 105.2587473,23.2751910,0 "
    "106.6921130,22.8284447,0 106.7938448,21.9931178,0 108.0786512,21.4604909,0 "
    "108.6844453,20.8798518,0 108.4374924,20.3578825,0 108.0329243,18.0999967,0 "
    "110.4980170,16.5211134,0 113.1386081,19.4445306,0 113.3437550,21.6259202,0 "
    "113.4874525,22.0321505,0 113.5408057,22.0536277,0 113.5653346,22.0888566,0 "
    "113.5481393,22.1019237,0 113.5487837,22.1235901,0 113.5491990,22.1446855,0 "
    "113.5386645,22.1591780,0 113.5342418,22.1727891,0 113.5267263,22.1818334,0 "
    "113.5315847,22.1932796,0 113.5341507,22.1995747,0 113.5349495,22.2073516,0 "
    "113.5330237,22.2111735,0 113.5341968,22.2125111,0 113.5368345,22.2135824,0 "
    "113.5414192,22.2132137,0 113.5437887,22.2163125,0 113.5462876,22.2167551,0 "
    "113.5519318,22.2164314,0 113.5765652,22.2120223,0 113.6618216,22.2921863,0 "
    "113.8396999,22.3878362,0 113.9224292,22.4452496,0 114.0237101,22.5057774,0 "
    "114.0352626,22.5046164,0 114.0577963,22.5015755,0 114.0630428,22.5128345,0 "
    "114.0782953,22.5141106,0 114.0909879,22.5280442,0 114.1110313,22.5255389,0 "
    "114.1275136,22.5353114,0 114.1469782,22.5419482,0 114.1626453,22.5566104,0 "
    "114.1849603,22.5546223,0 114.2114040,22.5542693,0 114.2256378,22.5454350,0 "
    "114.2644818,22.5572848,0 114.3009449,22.5648989,0 114.3597556,22.5324998,0 "
    "114.5087707,22.3874803,0 114.7584070,22.2838618,0 115.3438841,22.2699647,0 "
    "117.1668634,23.1622647,0 117.1865622,23.5069517,0 118.7189226,23.4045556,0 "
    "122.8457857,27.5673134,0 124.6758781,34.6886107,0 124.2260577,39.8264485,0 "
    "130.5673227,42.7226117,0 131.4962816,43.1351992,0 131.2313091,44.7134016,0 "
    "132.0216752,45.1455814,0 133.3333376,44.8748187,0 134.4107670,47.0719491,0 "
    "134.8816469,47.9641401,0 134.8762675,48.4834594,0 134.4662025,48.4613699,0 "
    "132.3674546,47.8641595,0 131.2259213,47.8425110,0 131.0402115,48.6638316,0 "
    "130.1886406,49.1450216,0 127.9147207,49.7332052,0 125.8169876,53.1521596,0 "
    "123.6436965,53.7605577,0 120.5904363,53.2804609,0 119.8905554,52.5922503,0 "
    "120.5030097,52.3698547,0 118.9453063,50.2321374,0 117.7740161,49.6510698,0 "
    "116.6523544,49.9360231,0 115.7504750,48.8808424,0 115.2173447,48.1370798,0";

std::vector<platform::Point> parseOutline(std::string_view text) {
    std::vector<platform::Point> points;
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        const std::string_view triple = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);

        float parts[2] = {0, 0};
        std::string_view rest = triple;
        for (float& part : parts) {
            const size_t comma = rest.find(',');
            const std::string_view field = rest.substr(0, comma);
            std::from_chars(field.data(), field.data() + field.size(), part);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        points.push_back({parts[0], parts[1]});
    }
    return points;
}

// The published GCJ-02 forward approximation (the one open-source coordinate
// libraries share): a shift of roughly 100 to 700 m from the series above,
// turned into degrees with the Krassovsky ellipsoid's radii of curvature at
// the point's latitude. It matches the published test vector to 1e-14°.
// Latitudes of ±90 divide by cos φ = 0 and give an infinite longitude; the
// region test keeps such points out of every conversion but gcj02Encrypt.
platform::Coordinate shiftToMars(double lat, double lng) {
    const double x = lng - 105.0;
    const double y = lat - 35.0;
    const double dLat = VEGeoLimited::transformLat(x, y);
    const double dLng = VEGeoLimited::transformLon(x, y);
    const double phi = lat / 180.0 * kPi;
    const double sinPhi = std::sin(phi);
    const double m = 1 - kKrassovskyEccentricitySquared * sinPhi * sinPhi;
    const double sqrtM = std::sqrt(m);
    const double meridianRadius = kKrassovskyRadiusTimesOneMinusE2 / (m * sqrtM);
    const double normalRadius = kKrassovskyRadius / sqrtM;
    return {lat + dLat * 180.0 / (meridianRadius * kPi),
            lng + dLng * 180.0 / (normalRadius * std::cos(phi) * kPi)};
}

}  // namespace

VEGeoLimited& VEGeoLimited::sharedInstance() {
    static VEGeoLimited instance;
    return instance;
}

VEGeoLimited::VEGeoLimited() : _geoLimited(parseOutline(kOutline)) {
    assert(_geoLimited.size() == 132);
    const auto [minXIt, maxXIt] = std::minmax_element(
        _geoLimited.begin(), _geoLimited.end(),
        [](const platform::Point& l, const platform::Point& r) { return l.x < r.x; });
    const auto [minYIt, maxYIt] = std::minmax_element(
        _geoLimited.begin(), _geoLimited.end(),
        [](const platform::Point& l, const platform::Point& r) { return l.y < r.y; });
    minX_ = minXIt->x;
    maxX_ = maxXIt->x;
    minY_ = minYIt->y;
    maxY_ = maxYIt->y;
}

bool VEGeoLimited::inChina(const platform::Point& p) const {
    // The box turns away most of the world before the edge test.
    if (p.x < minX_ || p.x > maxX_ || p.y < minY_ || p.y > maxY_) {
        return false;
    }
    bool inside = false;
    const size_t count = _geoLimited.size();
    for (size_t j = 0, i = count - 1; j < count; i = j++) {
        const platform::Point& pj = _geoLimited[j];
        const platform::Point& pi = _geoLimited[i];
        // Only edges that straddle the point's latitude count, so the
        // division never sees pi.y == pj.y.
        if ((pj.y > p.y) != (pi.y > p.y) &&
            p.x < pj.x + (p.y - pj.y) * (pi.x - pj.x) / (pi.y - pj.y)) {
            inside = !inside;
        }
    }
    return inside;
}

double VEGeoLimited::transformLat(double x, double y) {
    double ret =
        -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    ret += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    ret += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    ret += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y / 30.0 * kPi)) * 2.0 / 3.0;
    return ret;
}

double VEGeoLimited::transformLon(double x, double y) {
    double ret = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    ret += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    ret += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    ret += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return ret;
}

platform::Coordinate VEGeoLimited::guobiaoJiaMi(double bdLat, double bdLon) const {
    if (!inChina({bdLon, bdLat})) {
        return {bdLat, bdLon};
    }
    return shiftToMars(bdLat, bdLon);
}

platform::Coordinate VEGeoLimited::gcj02Encrypt(double bdLat, double bdLon) const {
    return shiftToMars(bdLat, bdLon);
}

void VEGeoLimited::transfromGuobiaoToMars(double lat, double lng, double& tarLat,
                                          double& tarLng) const {
    const platform::Coordinate mars = guobiaoJiaMi(lat, lng);
    tarLat = mars.latitude;
    tarLng = mars.longitude;
}

void VEGeoLimited::transform_earth_2_mars(double lat, double lng, double& tarLat,
                                          double& tarLng) const {
    transfromGuobiaoToMars(lat, lng, tarLat, tarLng);
}

// One step back, deliberately not iterated: the shift is taken at the GCJ-02
// point instead of at the unknown WGS-84 point, which leaves an error under
// 1 m around Beijing and up to about 4 m in the north-east of the outline.
platform::Coordinate VEGeoLimited::guobiaoJieMi(double gjLat, double gjLon) const {
    const platform::Coordinate shifted = guobiaoJiaMi(gjLat, gjLon);
    return {2 * gjLat - shifted.latitude, 2 * gjLon - shifted.longitude};
}

platform::Coordinate VEGeoLimited::guobiaoToHuoXing(const platform::Coordinate& c) const {
    return guobiaoJieMi(c.latitude, c.longitude);
}

void VEGeoLimited::transform_mars_2_earth(double lat, double lng, double& tarLat,
                                          double& tarLng) const {
    const platform::Coordinate earth = guobiaoJieMi(lat, lng);
    tarLat = earth.latitude;
    tarLng = earth.longitude;
}
