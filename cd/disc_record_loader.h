#pragma once

class CDControl;

// Creates a disc's record on first sight and loads its play order into the device object.
// The catalogue implements it; the device object calls it while opening and the timer cycle
// calls it when a disc is taken in.
class DiscRecordLoader {
public:
    virtual void LoadDiscRecord(CDControl& device) = 0;

protected:
    ~DiscRecordLoader() = default;
};
