// The DOS error code of the seam's last failed call.
#pragma once

namespace pc::seam {

// Records code as the last DOS error and returns -1, the seam's failure.
int fail(int code);

}  // namespace pc::seam
