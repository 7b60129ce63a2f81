#include "platform/cdio/drive_opening.h"

#include "cd/audible_virtual_drive.h"
#include "platform/cdio/cdio_module.h"
#include "platform/modules/adapter_module.h"

std::unique_ptr<DrivePort> OpenDrive(const DriveChoice& choice, TimeService& time, AudioSink& sink,
                                     std::string& notice) {
    notice.clear();
    if (choice.kind != DriveChoice::Kind::Virtual) {
        using Entry = const CdioModule* (*)();
        std::string error;
        if (const auto entry = reinterpret_cast<Entry>(
                LoadAdapterModule(kCdioModuleFile, kCdioModuleEntry, error))) {
            if (std::unique_ptr<DrivePort> drive = entry()->createDrive(choice, sink))
                return drive;
        } else {
            notice = "Spindlo cannot load its CD drive support (" + error +
                     "), so it plays the demo disc of its virtual drive.";
        }
    }
    return std::make_unique<AudibleVirtualDrive>(time, VirtualDrive::DemoDisc(), sink);
}
