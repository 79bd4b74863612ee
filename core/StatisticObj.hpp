#pragma once
// The computed values of one shape, in metres and square metres.

struct StatisticObj {
    double areaValue = 0;
    double perimeterValue = 0;
    double widthValue = 0;
    double heightValue = 0;
    double radiusValue = 0;
    double distanceValue = 0;
};
