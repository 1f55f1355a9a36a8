#pragma once

// The installation's one-time choice of country or region, run while the
// Welcome Screen window is built. When the Editor or the sibling video
// product is installed (InstalledProducts) and has no stored country yet,
// the country dialog asks once and the answer is stored for each product
// that lacked one (CountryStorage). Otherwise nothing happens.
void RunCountryDecision();
