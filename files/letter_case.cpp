#include "files/letter_case.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace motifs {

namespace {

char lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

} // namespace

bool same_up_to_letter_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

LetterCaseMatch find_by_letter_case(const std::string& path) {
    const std::filesystem::path wanted(path);
    const std::string name = wanted.filename().string();
    const std::size_t dot = name.rfind('.');
    const std::string_view stem =
        std::string_view(name).substr(0, dot == std::string::npos || dot == 0 ? name.size() : dot);
    const std::filesystem::path directory =
        wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");

    std::vector<std::string> same_stem;
    std::vector<std::string> others;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        std::error_code ignored;
        if (!same_up_to_letter_case(candidate, name) || it->is_directory(ignored)) {
            continue;
        }
        (candidate.compare(0, stem.size(), stem) == 0 ? same_stem : others).push_back(candidate);
    }

    std::vector<std::string>& best = same_stem.empty() ? others : same_stem;
    LetterCaseMatch match;
    if (best.size() == 1) {
        match.path = (directory / best.front()).string();
    } else if (best.size() > 1) {
        std::sort(best.begin(), best.end());
        match.rivals = std::move(best);
    }
    return match;
}

std::string several_by_letter_case(const std::vector<std::string>& rivals) {
    std::string text = "several files have its name up to letter case:";
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        text += (i == 0 ? " " : ", ") + file_name_for_message(rivals[i]);
    }
    return text;
}

WritePath path_for_writing(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 || errno != ENOENT) {
        return {path, std::nullopt};
    }
    LetterCaseMatch match = find_by_letter_case(path);
    if (match.path) {
        return {std::move(*match.path), std::nullopt};
    }
    if (match.rivals.empty()) {
        return {path, std::nullopt};
    }
    return {path, FileResult::failure(FileAction::Write, path,
                                      several_by_letter_case(match.rivals) +
                                          "; none of them is replaced")};
}

} // namespace motifs
