#pragma once

// Whether the program can record from a microphone.
class RecordPermission
{
public:
    RecordPermission() = default;
    virtual ~RecordPermission();
    RecordPermission(const RecordPermission &) = delete;
    RecordPermission &operator=(const RecordPermission &) = delete;

    // True when an audio input the program may open exists now. Cheap and never blocking: called once a second
    // while a permission screen is showing.
    virtual bool isGranted() = 0;
};
