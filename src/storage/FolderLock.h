#pragma once

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace hibi {

// One copy of the program at a time on a folder of calendars, on this computer.
// The guard is a name only the running copy holds, keyed by the folder's
// canonical path, which the system lets go when the process ends however it
// ends; no file can keep it, so nothing left behind locks the user out.
// Beside it a lock file in the folder tells copies on other computers (the
// folder shared by a sync tool or a network) that the folder is open, naming
// the computer; such a lock, or one left by a crash, an empty or garbled one,
// never keeps this copy from starting: their changes are merged when saved.
class FolderLock
{
public:
    enum class State
    {
        Held,            // this copy has the folder
        HeldByAnother,   // another copy on this computer has it
    };

    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    State state() const { return m_state; }
    // The other copy's process on this computer, when known.
    qint64 ownerPid() const { return m_ownerPid; }
    // The computer a lock found in the folder named, when not this one: it may
    // have the folder open.
    const QString &otherComputer() const { return m_otherComputer; }
    // Why no lock file could be made (a folder that cannot be written, a full
    // disk, another user's lock in a shared folder); the guard holds all the same.
    const std::optional<QString> &lockProblem() const { return m_lockProblem; }

    static QString fileName();
    // The guard's name for a folder; tests hold it to play another copy.
    static QString guardName(const QString &folder);

private:
    struct Guard;
    std::unique_ptr<Guard> m_guard;
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Held;
    qint64 m_ownerPid = 0;
    QString m_otherComputer;
    std::optional<QString> m_lockProblem;
};

// Holds the guard of a folder, as another copy of the program would.
class FolderGuard
{
public:
    explicit FolderGuard(const QString &folder);
    ~FolderGuard();
    FolderGuard(const FolderGuard &) = delete;
    FolderGuard &operator=(const FolderGuard &) = delete;
    bool held() const;

private:
    int m_fd = -1;
    std::unique_ptr<QLockFile> m_fallback;
};

} // namespace hibi
