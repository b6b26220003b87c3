#pragma once

namespace motifs::system_calls {

/// Decides, before each system call that writing a file makes, whether the call runs: 0 lets it
/// run, an errno value makes it fail with that error instead (a close still closes). `call` is
/// the call's name as in its manual page ("open", "write", "rename"...), except "open_tmpfile"
/// for the open of an unnamed temporary file.
using Filter = int (*)(const char* call);

/// Puts `filter` before every such call, for tests that fail each call in turn; nullptr, the
/// default, lets every call run.
void set_filter(Filter filter);

} // namespace motifs::system_calls
