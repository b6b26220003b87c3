#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/file_identity.h"
#include "files/file_result.h"

namespace motifs {

/// The write of a sketch folder (NAME.ino and NAME.h, or the live sketch's NAME.ino alone),
/// whole or not at all: after a kill, a power cut or a full disk the folder holds the old sketch
/// or the new one, never some files of each. The new folder is made beside the old one under a
/// temporary name, holding the new files and, linked or moved there, everything else the old folder
/// holds; then the two folders change places in one step (renameat2's RENAME_EXCHANGE), and the old
/// one goes. A folder made for the sketch gets its name only once both files are in it. What a
/// killed run left beside a folder is tidied by the next run there: things it had moved go back,
/// the rest goes.
///
/// Where that cannot be done (a file system without the exchange or hard links, a folder owned
/// by another user or carrying extended attributes that a new folder would not have), write()
/// says so, and the caller writes the files one after the other, each whole.
class SketchFolderWrite final {
public:
    /// The folder `folder` (as the user named it), the sketch `name` (its last part).
    SketchFolderWrite(std::string folder, std::string name);
    ~SketchFolderWrite();
    SketchFolderWrite(const SketchFolderWrite&) = delete;
    SketchFolderWrite& operator=(const SketchFolderWrite&) = delete;

    /// Finds and holds the folder's parent and the folder, when it exists, and tidies what
    /// killed runs left in the parent. A folder named by a symbolic link is refused: the IDE
    /// opens a sketch only in a folder named as its sketch. A failure is final.
    FileResult find();
    /// The file NAME + `extension` in the folder held, when there is one.
    std::optional<FileIdentity> file_identity(const char* extension) const;
    /// The files of a sketch: each name in the folder, and its bytes.
    using Files = std::vector<std::pair<std::string, std::string>>;
    /// Writes `files` as the class says; nothing when this folder cannot be written that way,
    /// and nothing was changed. Signals that end a run wait until it is done.
    std::optional<FileResult> write(const Files& files);

private:
    FileResult failure(const std::string& reason) const;
    FileResult failure(int error) const;
    std::optional<FileResult> write_new(const Files& files);
    std::optional<FileResult> write_over(const Files& files);
    // Writes the files into the new folder, taking the old ones' attributes when given; 0,
    // Cannot_Keep, or an errno.
    int write_files(int into, int old_folder, const Files& files);
    // Gives the old folder back what write_over() moved out of it, and removes the new one.
    void undo(int old_folder, int new_folder);
    void remove_new_folder();

    std::string m_folder;
    std::string m_name;
    std::string m_base;   // the folder's own name in its parent
    std::string m_parent; // the parent, as a path, for messages
    Descriptor m_parent_fd;
    Descriptor m_folder_fd; // O_PATH, when the folder exists
    struct stat m_folder_info {};
    std::string m_new;                // the new folder's temporary name, while it exists
    std::vector<std::string> m_moved; // the old folder's folders, moved into the new one
};

} // namespace motifs
