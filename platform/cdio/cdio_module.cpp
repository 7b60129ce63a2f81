#include "platform/cdio/cdio_module.h"

#include "platform/cdio/drive_factory.h"

extern "C" __attribute__((visibility("default"))) const CdioModule* spindlo_cdio_module() {
    static const CdioModule module{&CreateCdDrive};
    return &module;
}
