// Every picture the generator makes, in a fixed order.
import { floorPictures } from "./floors.mjs";
import { burstPicture, iconPictures } from "./icons.mjs";
import { itemPictures } from "./items.mjs";
import { pagePictures } from "./pages.mjs";
import { portraits } from "./portraits.mjs";

export function pictures() {
  return [...portraits(), ...itemPictures(), ...iconPictures(), burstPicture(), ...floorPictures(), ...pagePictures()];
}
