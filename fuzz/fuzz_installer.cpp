// The installer's portable core on a system whose every answer comes from the input:
// registry values (type, size, bytes, errors), file attributes, the system directory,
// QuickTime's version, which files exist and their sizes, copy and delete results and
// the disk figures; then the installer folder, the file table, the space texts, both
// loops over the table, the agreement text's hand-out and the hyperlink geometry.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "installer/core/disk_space.h"
#include "installer/core/file_operations.h"
#include "installer/core/file_table.h"
#include "installer/core/hyperlink_layout.h"
#include "installer/core/paths.h"
#include "installer/core/texts.h"

using nacre::fuzz::FuzzInput;

namespace {

// Every callback draws from the one input cursor passed as the context, so the order in which the
// core asks its questions decides which bytes answer them. Past the end of the input each answer
// is built from zeros.
FuzzInput& In(void* context) { return *static_cast<FuzzInput*>(context); }

// A text of fuzzed length (up to a little more than a path buffer), zero-terminated.
std::string Text(FuzzInput& in)
{
    // The two-byte length is a request only: Take cuts it to what is left, so the text can be
    // shorter, and it may hold zero bytes inside.
    const auto bytes = in.Take(in.Get<uint16_t>() % (kPathBytes + 64));
    return std::string(bytes.begin(), bytes.end());
}

// On entry *size is the capacity of data, on success the length written. No terminator is added,
// so a value may end without one. An exhausted input succeeds with type 0 and no bytes.
uint32_t ReadRegistryValue(void* context, const char*, const char*, uint32_t* type, unsigned char* data,
                           uint32_t* size)
{
    FuzzInput& in = In(context);
    const uint8_t error = in.Get<uint8_t>();
    if (error % 4 == 1) return kErrorFileNotFound;
    if (error % 4 == 2) return 234;  // ERROR_MORE_DATA
    *type = in.Get<uint8_t>() % 8 == 0 ? in.Get<uint32_t>() : kRegistryTypeString;
    const auto bytes = in.Take(in.Get<uint16_t>() % (kPathBytes + 64));
    // Here *type is already set and the value's bytes are consumed, but *size still holds the
    // capacity and data is untouched.
    if (bytes.size() > *size) return 234;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    *size = uint32_t(bytes.size());
    return 0;
}

uint32_t GetFileAttributes(void* context, const char*)
{
    FuzzInput& in = In(context);
    return in.Get<uint8_t>() % 2 ? kInvalidFileAttributes : in.Get<uint32_t>();
}

bool GetSystemDirectory(void* context, char* buffer, std::size_t size, uint32_t* error)
{
    FuzzInput& in = In(context);
    // Setting the low bit keeps a failure from carrying error 0: a drawn 0 becomes 1, a drawn 4
    // becomes 5.
    if (in.Get<uint8_t>() % 4 == 0) {
        *error = in.Get<uint32_t>() | 1;
        return false;
    }
    const std::string text = Text(in);
    // The terminator counts, so a text exactly as long as the buffer is refused and the buffer
    // stays unwritten.
    if (text.size() + 1 > size) {
        *error = 122;  // ERROR_INSUFFICIENT_BUFFER
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

int32_t QueryQuickTimeVersion(void* context, uint32_t* version)
{
    FuzzInput& in = In(context);
    // The version is filled in even when the result is an error, so a caller that ignores the
    // result reads a fuzzed number.
    const int32_t result = in.Get<uint8_t>() % 4 == 0 ? in.Get<int32_t>() : 0;
    *version = in.Get<uint32_t>();
    return result;
}

bool FileExists(void* context, const char*) { return In(context).Get<uint8_t>() % 2 == 0; }

bool GetFileSize(void* context, const char*, uint32_t* size)
{
    FuzzInput& in = In(context);
    // On failure *size is left as the caller had it.
    if (in.Get<uint8_t>() % 4 == 0) return false;
    *size = in.Get<uint32_t>();
    return true;
}

uint32_t CopyOrDelete(void* context, const char*)
{
    const uint8_t r = In(context).Get<uint8_t>();
    // Remainder 0 is success, 1 is file not found, and 2 returns the byte itself, which cannot be
    // 0 there: 3 gives 0, 4 gives not found, 5 gives error 5.
    return r % 3 == 0 ? 0 : r % 3 == 1 ? kErrorFileNotFound : r;
}
uint32_t CopyFile(void* context, const char*, const char* destination) { return CopyOrDelete(context, destination); }

DiskFreeFigures QueryDiskFree(void* context, const char*)
{
    FuzzInput& in = In(context);
    DiskFreeFigures f{};
    // All figures are drawn whatever the kind, so one query always takes 21 bytes of input; zero
    // sectors, bytes or clusters are possible.
    f.kind = DiskFreeKind(in.Get<uint8_t>() % 4);
    f.totalFreeBytes = in.Get<uint64_t>();
    f.sectorsPerCluster = in.Get<uint32_t>();
    f.bytesPerSector = in.Get<uint32_t>();
    f.freeClusters = in.Get<uint32_t>();
    return f;
}

void RowDone(void*, int32_t) {}
// The observer below is built with a null context, so this must not call In.
void DeleteFailed(void* context, const InstallFileEntry& row, uint32_t error)
{
    char message[512];
    FormatDeleteFailureMessage(message, sizeof message, row.destinationPath, "The file is in use.");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    // The initialisers are positional: the context comes first, then the callbacks in the order
    // InstallerSystem declares them.
    const InstallerSystem system{&in,       ReadRegistryValue, GetFileAttributes, GetSystemDirectory,
                                 QueryQuickTimeVersion, FileExists, GetFileSize, CopyFile,
                                 CopyOrDelete, QueryDiskFree};

    // The installer's own folder, from a module path.
    char installerFolder[kPathBytes];
    const std::string modulePath = Text(in);
    // A module path without a usable folder falls back to a fixed one, so the calls below still
    // get a terminated string.
    if (!FolderOfPath(installerFolder, sizeof installerFolder, modulePath)) std::strcpy(installerFolder, "C:\\");

    static InstallFileTable table;
    static ScriptFolderList scripts;
    // The tables are static and outlive a run; without clearing them, rows from one input could
    // change the result of the next.
    std::memset(&table, 0, sizeof table);
    std::memset(&scripts, 0, sizeof scripts);
    const int32_t built = BuildFileList(system, installerFolder, &table, &scripts);
    char message[kMessageBytes];
    FormatComponentsFolderMessage(message, built);

    char text[128];
    static const char* const kFormats[] = {"Disk space needed: %.2f MB", "Disk space available: %.2f MB", "%.0f"};
    const uint8_t format = in.Get<uint8_t>() % 3;
    // The capacity runs from 1 to 128, never past the buffer: byte 0 gives 1, byte 127 gives 128,
    // byte 128 gives 1 again.
    FormatSpaceText(text, in.Get<uint8_t>() % sizeof text + 1, kFormats[format], GetNeededDiskSpaceMB(system, table));
    FormatSpaceText(text, sizeof text, kFormats[format], GetFreeDiskSpaceMB(system));

    const FileOperationsObserver observer{nullptr, RowDone, DeleteFailed};
    const InstallMode mode = in.Get<uint8_t>() % 2 ? kInstallModeInstall : kInstallModeDeinstall;
    const FileOperationsOutcome outcome = ProcessFileTable(system, table, mode, observer);
    FormatDamagedMessage(message, outcome.status == kOperationsEmptyTable ? kDamagedCodeNoFiles : outcome.error);

    // A registry value taken as a folder, and paths joined from fuzzed parts.
    const uint32_t type = in.Get<uint8_t>() % 4 == 0 ? in.Get<uint32_t>() : kRegistryTypeString;
    const std::string value = Text(in);
    char folder[kPathBytes];
    if (TakeRegistryFolder(type, reinterpret_cast<const unsigned char*>(value.data()), uint32_t(value.size()),
                           kComponentLibraryName, folder, sizeof folder))
        JoinPath(text, sizeof text, {folder, kComponentLibraryName});
    const std::string a = Text(in), b = Text(in);
    PathFits(in.Get<uint16_t>(), a, b);
    // The folder buffer is reused as output, with a capacity from 1 to its full size.
    JoinPath(folder, in.Get<uint16_t>() % sizeof folder + 1, {a, b});

    // The agreement text, handed out in fuzzed pieces.
    const std::string agreement = Text(in);
    const uint32_t blockBytes = AgreementBlockBytes(agreement.size());
    if (blockBytes > 0) {
        std::string block(blockBytes, '\0');
        // The block starts zeroed, so whatever it has beyond the agreement's own bytes stays zero.
        std::memcpy(block.data(), agreement.data(), agreement.size());
        AgreementText t = StartAgreementText(block.data());
        unsigned char piece[256];
        for (int i = 0; i < 64; ++i) {
            // Widened to int before the sign is dropped, so -128 becomes 128, still within the 256
            // bytes of piece.
            const int32_t wanted = in.Get<int8_t>();
            if (HandOutAgreementText(&t, piece, wanted < 0 ? -wanted : wanted) == 0) break;
        }
    }

    const ControlRect rect =
        HyperlinkTextRect(in.Get<uint32_t>(), in.Get<int32_t>(), in.Get<int32_t>(), in.Get<int32_t>());
    RectContains(rect, PointFromMouseParam(in.Get<uint32_t>()));
    return 0;
}
