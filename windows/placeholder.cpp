namespace motifs {} // namespace motifs
