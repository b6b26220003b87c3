#pragma once

#include <cstdint>

#include <QString>

namespace motifs {

/// The main window's two labels that the Load and Save dialogs write.
class MainLabels {
public:
    virtual ~MainLabels() = default;

    /// Puts the text into the scene-path label `Nom_Fichier`.
    virtual void set_path_label(const QString& text) = 0;

    /// Puts the number into the count label (`Label1`, after "de").
    virtual void set_count_label(std::int16_t count) = 0;
};

} // namespace motifs
