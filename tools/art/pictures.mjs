// Every picture the generator makes, in a fixed order.
import { floorPictures } from "./floors.mjs";
import { iconPictures } from "./icons.mjs";
import { itemPictures } from "./items.mjs";
import { pagePictures } from "./pages.mjs";
import { portraits } from "./portraits.mjs";

export function pictures() {
  return [...portraits(), ...itemPictures(), ...iconPictures(), ...floorPictures(), ...pagePictures()];
}
