#pragma once

// The header of a part of the layer `low`, for the layer check's generation tests.
