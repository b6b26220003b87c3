#pragma once

namespace motifs {

/// Lets screen readers see the Images window as a window of its own, and the image strip in it as
/// a list whose items are its thumbnails, each named for its image ("Image 3, 7 lit"), selected
/// as the strip's selection is, and pressed to go to its image. Installed once, whatever the
/// number of calls; it must come before the strip's first accessible name or event.
void install_image_strip_accessible();

} // namespace motifs
