#include "library/MarkerViewController.hpp"

MarkerViewController::MarkerViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}
