#include "cd/drive_port.h"

std::string DefaultDriveErrorText(DriveError error) {
    switch (error) {
    case DriveError::None:
        return "The operation completed successfully.";
    case DriveError::Failed:
        return "The CD drive could not carry out the request.";
    case DriveError::HardwareError:
        return "The CD drive reported an error reading the disc. Check that the disc is clean "
               "and not damaged.";
    case DriveError::OutOfRange:
        return "The requested track or position is not on this disc.";
    case DriveError::NotReady:
        return "The CD drive is not ready. Insert a disc, close the door and try again.";
    case DriveError::Unsupported:
        return "This CD drive cannot carry out the request.";
    case DriveError::NotOpen:
        return "The CD drive has not been opened.";
    case DriveError::DeviceInUse:
        return "The CD drive is in use by another program. Close that program and try again.";
    }
    return "The CD drive reported an unknown error (" +
           std::to_string(static_cast<uint32_t>(error)) + ").";
}
