/*
 * Puts a thin layer between SQLite and its usual file access. Open hands SQLite a File whose
 * method table points at the functions here; they forward to the wrapped file, and only Write and
 * Sync first ask Hit, which counts the event and decides its fate. A run in Count mode tells
 * through Events how many events a piece of work causes, and later runs can call Install with each
 * number from 1 up to that. The state is shared by the whole process and has no lock, so use it
 * from one thread at a time.
 */
#pragma once
// A test-only SQLite VFS that wraps the default one and interrupts the N-th write or sync of
// any database, journal or log file: either by failing it (an I/O error, as a full disk would)
// or by ending the process at once (a crash: the writes before it reached the OS, the rest
// never happen). Installed as the default VFS, so code under test needs no hook.

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace cb::testio {

class FaultVfs {
public:
    enum class Mode { Count, FailAt, ExitAt };

    // Makes the fault VFS the default one; the counter starts at zero.
    static void Install(Mode mode, int eventNumber) {
        State& s = Get();
        if (!s.Installed) {
            // Has to happen before registering, since afterwards the default would be this VFS
            // itself and calls would go round in a circle.
            s.Real = sqlite3_vfs_find(nullptr);
            // The copy keeps the default's functions for everything but opening, so deleting a
            // journal, for example, goes straight through and is not counted.
            s.Vfs = *s.Real;
            s.Vfs.zName = "cb_fault_vfs";
            // SQLite allocates this many bytes per open file: room for File, with the wrapped
            // VFS's own file object directly behind it.
            s.Vfs.szOsFile = static_cast<int>(sizeof(File)) + s.Real->szOsFile;
            s.Vfs.xOpen = &Open;
            s.Vfs.pNext = nullptr;
            sqlite3_vfs_register(&s.Vfs, 1);
            s.Installed = true;
        }
        s.FaultMode = mode;
        // Counted from 1, because Hit increments before it compares; 0 never matches.
        s.At = eventNumber;
        s.Events = 0;
    }

    static void Uninstall() {
        State& s = Get();
        if (s.Installed) {
            sqlite3_vfs_unregister(&s.Vfs);
            // Registering the original again with the default flag restores it as the default. The
            // event count is left alone and can still be read.
            sqlite3_vfs_register(s.Real, 1);
            s.Installed = false;
        }
    }

    // Writes and syncs seen since Install.
    static int Events() { return Get().Events; }

    // Lets a parent process tell the planned end from any other exit.
    static constexpr int CrashExitCode = 77;

private:
    struct File {
        // Must stay the first member: SQLite knows only the sqlite3_file pointer, and the
        // functions here cast it back to File.
        sqlite3_file Base;
        sqlite3_file* Real;
    };
    struct State {
        bool Installed = false;
        sqlite3_vfs* Real = nullptr;
        sqlite3_vfs Vfs{};
        sqlite3_io_methods Methods{};
        Mode FaultMode = Mode::Count;
        int At = 0;
        int Events = 0;
    };
    static State& Get() {
        static State state;
        return state;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real; }

    // True when this event is to fail; never returns when the process is to end.
    static bool Hit() {
        State& s = Get();
        ++s.Events;
        // The fault strikes once. With At set to 3, events 1 and 2 go through, the third fails,
        // and the fourth goes through again.
        if (s.FaultMode == Mode::Count || s.Events != s.At) {
            return false;
        }
        // _exit skips destructors and exit handlers, so no connection gets the chance to roll back
        // or flush as it would in an orderly shutdown.
        if (s.FaultMode == Mode::ExitAt) {
            ::_exit(CrashExitCode);
        }
        return true;
    }

    static int Close(sqlite3_file* f) {
        sqlite3_file* r = Real(f);
        // A wrapped file that never opened has no method table, so there is nothing to close.
        return r->pMethods != nullptr ? r->pMethods->xClose(r) : SQLITE_OK;
    }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), p, n, o);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        // Asked before forwarding, so a failed write leaves the file untouched instead of partly
        // written.
        if (Hit()) {
            return SQLITE_IOERR_WRITE;
        }
        return Real(f)->pMethods->xWrite(Real(f), p, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags) {
        if (Hit()) {
            return SQLITE_IOERR_FSYNC;
        }
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), o, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), o, p);
    }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        State& s = Get();
        auto* file = reinterpret_cast<File*>(f);
        file->Real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Zeroed so that pMethods is null unless the wrapped open sets it, which the test after
        // the call depends on.
        std::memset(file->Real, 0, static_cast<size_t>(s.Real->szOsFile));
        const int rc = s.Real->xOpen(s.Real, name, file->Real, flags, outFlags);
        if (file->Real->pMethods == nullptr) {
            // SQLite calls xClose after a failed open if pMethods is set. Null prevents that when
            // there is nothing to close; otherwise the table is installed even on failure, so that
            // the wrapped file does get closed.
            f->pMethods = nullptr;
            return rc;
        }
        sqlite3_io_methods& m = s.Methods;
        m = {};
        // SQLite uses the shared memory methods from version 2 and xFetch from version 3. Taking
        // over the wrapped file's version keeps it from calling a forwarder whose target does not
        // exist.
        m.iVersion = file->Real->pMethods->iVersion;
        m.xClose = &Close;
        m.xRead = &Read;
        m.xWrite = &Write;
        m.xTruncate = &Truncate;
        m.xSync = &Sync;
        m.xFileSize = &FileSize;
        m.xLock = &Lock;
        m.xUnlock = &Unlock;
        m.xCheckReservedLock = &CheckReservedLock;
        m.xFileControl = &FileControl;
        m.xSectorSize = &SectorSize;
        m.xDeviceCharacteristics = &DeviceCharacteristics;
        m.xShmMap = &ShmMap;
        m.xShmLock = &ShmLock;
        m.xShmBarrier = &ShmBarrier;
        m.xShmUnmap = &ShmUnmap;
        m.xFetch = &Fetch;
        m.xUnfetch = &Unfetch;
        f->pMethods = &m;
        return rc;
    }
};

}  // namespace cb::testio
