// The standard streams as Windows handles behind the C library's
// descriptors: pipes, consoles and files read with ReadFile, regular files
// mapped a window at a time, and every byte passed as it is (no line-end
// translation). What Windows says of a failure is told as the errno that
// Linux gives in its place, so that the messages and statuses are the same.
#include <windows.h>
// After windows.h, whose types they use.
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>

#include "byte_streams.h"
#include "console_text.h"
#include "exit_status.h"

namespace qzt38::cli {
namespace {

// The most one ReadFile or WriteFile call is given: its count is 32 bits.
constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;

// The one mapping the fault handler tells about.
struct MappedWindow {
    std::atomic<const char*> start{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<std::size_t> offset{0};  // of its first byte in the file
    std::atomic<HANDLE> file{INVALID_HANDLE_VALUE};
};
MappedWindow gWindow;

HANDLE HandleOf(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    // A standard stream that was closed has no handle, or a null one.
    return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
}

bool IsDirectory(HANDLE handle) {
    FILE_BASIC_INFO information;
    return ::GetFileInformationByHandleEx(handle, FileBasicInfo, &information, sizeof information) != 0 &&
           (information.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The errno that Linux gives where Windows fails with `error`.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return EPIPE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        // A handle without the access asked for is, on Linux, a descriptor
        // opened the other way.
        case ERROR_INVALID_HANDLE:
        case ERROR_ACCESS_DENIED:
            return EBADF;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
            return ENOMEM;
        default:
            return EIO;
    }
}

bool FileSize(HANDLE file, std::size_t& size) {
    LARGE_INTEGER bytes;
    if (::GetFileSizeEx(file, &bytes) == 0 || bytes.QuadPart < 0) return false;
    size = static_cast<std::size_t>(bytes.QuadPart);
    return true;
}

void Say(HANDLE errors, std::string_view line) {
    // The status tells the fault even when the message cannot be written.
    DWORD written = 0;
    ::WriteFile(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// A page of the mapping that could not be read in (the file shrank, or its
// disk failed): the same message and status as the Linux filter's SIGBUS.
LONG CALLBACK MappingFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_IN_PAGE_ERROR || record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const char* address = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    const char* start = gWindow.start.load();
    const std::size_t size = gWindow.size.load();
    std::size_t fileSize = 0;
    if (start == nullptr || address < start || address >= start + size ||
        !FileSize(gWindow.file.load(), fileSize))
        return EXCEPTION_CONTINUE_SEARCH;
    const std::size_t offset = gWindow.offset.load() + static_cast<std::size_t>(address - start);
    const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
    Say(errors, "lessambig: reading standard input: ");
    Say(errors, MappingFaultMessage(offset, fileSize));
    Say(errors, "\n");
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(ExitStatus::InputOutput));
    return EXCEPTION_CONTINUE_SEARCH;
}

// Whether a standard stream is a console is asked of the system once: its
// kind does not change while the program runs, and each question is a call
// into the system (under Wine, a round trip to its server) that every write
// would pay.
bool WritesToConsole(int fd, HANDLE out) {
    static std::atomic<signed char> known[] = {-1, -1, -1};  // -1: not asked yet
    if (fd < 0 || fd > 2) return IsConsole(out);
    signed char console = known[fd].load(std::memory_order_relaxed);
    if (console < 0) {
        console = IsConsole(out) ? 1 : 0;
        known[fd].store(console, std::memory_order_relaxed);
    }
    return console == 1;
}

std::size_t AllocationGranularity() {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    return system.dwAllocationGranularity;
}

}  // namespace

FdSource::~FdSource() {
    Unmap();
}

void FdSource::Unmap() {
    if (mapping_ == nullptr) return;
    gWindow.start = nullptr;
    gWindow.size = 0;
    // A window of a file that shrank is zeros of memory of its own.
    MEMORY_BASIC_INFORMATION region;
    if (::VirtualQuery(mapping_, &region, sizeof region) != 0 && region.Type == MEM_PRIVATE) {
        ::VirtualFree(mapping_, 0, MEM_RELEASE);
    } else {
        ::UnmapViewOfFile(mapping_);
    }
    mapping_ = nullptr;
    mapped_ = 0;
}

std::size_t FdSource::MappableSize() {
    const HANDLE file = HandleOf(fd_);
    std::size_t size = 0;
    LARGE_INTEGER at{};
    if (readBefore_ || file == INVALID_HANDLE_VALUE || ::GetFileType(file) != FILE_TYPE_DISK ||
        IsDirectory(file) || !FileSize(file, size) ||
        ::SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) == 0 || at.QuadPart < 0 ||
        static_cast<std::size_t>(at.QuadPart) >= size)
        return 0;
    // A handle that cannot be mapped (one opened without read access, or
    // of a device) is read instead.
    const HANDLE section = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (section == nullptr) return 0;
    ::CloseHandle(section);
    static const PVOID handler = ::AddVectoredExceptionHandler(1, MappingFault);
    static_cast<void>(handler);
    gWindow.file = file;
    // Taken as read, as a reader after this program would expect.
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    start_ = static_cast<std::size_t>(at.QuadPart);
    readBefore_ = true;
    return size - start_;
}

std::string_view FdSource::Map(std::size_t from, std::size_t size) {
    Unmap();
    if (size == 0) return {};
    static const std::size_t granularity = AllocationGranularity();
    const std::size_t offset = (start_ + from) / granularity * granularity;
    const std::size_t skipped = start_ + from - offset;
    const HANDLE file = HandleOf(fd_);
    void* mapping = nullptr;
    // The mapping object goes once the view is made: the view keeps it.
    if (const HANDLE section = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
        mapping = ::MapViewOfFile(section, FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                                  static_cast<DWORD>(offset & 0xffffffffu), skipped + size);
        ::CloseHandle(section);
    }
    if (mapping == nullptr) {
        // No view reaches past the end of a file: of a file that shrank
        // before this window was mapped, the bytes that are gone read as
        // zeros, and Holds tells before any of them is printed.
        if (Holds(from + size)) throw std::bad_alloc();
        mapping = ::VirtualAlloc(nullptr, skipped + size, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
        if (mapping == nullptr) throw std::bad_alloc();
    }
    mapping_ = mapping;
    mapped_ = skipped + size;
    // Read ahead of the threads' faults.
    WIN32_MEMORY_RANGE_ENTRY range{mapping, mapped_};
    ::PrefetchVirtualMemory(::GetCurrentProcess(), 1, &range, 0);
    gWindow.offset = offset;
    gWindow.size = mapped_;
    gWindow.start = static_cast<const char*>(mapping);
    return {static_cast<const char*>(mapping) + skipped, size};
}

bool FdSource::Holds(std::size_t end) {
    std::size_t size = 0;
    if (!FileSize(HandleOf(fd_), size)) return true;  // nothing tells otherwise
    return size >= start_ + end;
}

long FdSource::Read(char* into, std::size_t room) {
    readBefore_ = true;
    const HANDLE in = HandleOf(fd_);
    if (in == INVALID_HANDLE_VALUE) return -EBADF;
    DWORD read = 0;
    if (::ReadFile(in, into, static_cast<DWORD>(std::min(room, kMostAtOnce)), &read, nullptr) != 0)
        return static_cast<long>(read);
    const DWORD error = ::GetLastError();
    // A pipe whose writer has closed it is at its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return -(IsDirectory(in) ? EISDIR : ErrnoOf(error));
}

bool FdSource::Waiting() {
    const HANDLE in = HandleOf(fd_);
    if (in == INVALID_HANDLE_VALUE) return true;  // the read fails at once
    switch (::GetFileType(in)) {
        case FILE_TYPE_DISK:
            return true;
        case FILE_TYPE_PIPE: {
            DWORD available = 0;
            if (::PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr) != 0) return available > 0;
            // A closed pipe reads at once, as its end.
            return ::GetLastError() == ERROR_BROKEN_PIPE;
        }
        default:
            // A console, or a device that may keep a read waiting.
            return false;
    }
}

int FdSink::Write(std::string_view data) {
    const HANDLE out = HandleOf(fd_);
    if (out == INVALID_HANDLE_VALUE) return EBADF;
    if (WritesToConsole(fd_, out)) return WriteToConsole(out, data) ? 0 : ErrnoOf(::GetLastError());
    while (!data.empty()) {
        DWORD written = 0;
        if (::WriteFile(out, data.data(), static_cast<DWORD>(std::min(data.size(), kMostAtOnce)), &written,
                        nullptr) == 0)
            return ErrnoOf(::GetLastError());
        // A write that takes nothing would be retried for ever.
        if (written == 0) return EIO;
        data.remove_prefix(written);
    }
    return 0;
}

}  // namespace qzt38::cli
