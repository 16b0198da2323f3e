#pragma once
// A value that holds for 3 s of unscaled time after it is written; later reads give 100.
class TimeValue {
  public:
    static double GPSAcc();
    static void set_GPSAcc(double value);

    static inline double _GPSAcc = 0;
    static inline float _GPSAccTiming = 0;  // unscaled seconds of the last write
};
