// Plays a whole game the way a person would, seeing only what the game shows: the node dump
// (the same JSON as the headless driver's `dump`). `game` gives dump() and tap(x, y) in design
// units (y up) and pause(ms); the browser test taps with real touch events.

const visible = (n) => n.shown && n.opacity > 0 && n.box[2] - n.box[0] > 1 && n.box[3] - n.box[1] > 1;
const centre = (n) => [(n.box[0] + n.box[2]) / 2, (n.box[1] + n.box[3]) / 2];

// The last visible node whose text or file is `what` (later nodes are drawn on top).
export function find(dump, what) {
  const hits = dump.nodes.filter((n) => visible(n) && (n.text === what || n.file === what));
  return hits.length ? hits[hits.length - 1] : null;
}

// The player's hand: the cards in the bottom row (face up, or face down while dealing or
// choosing the card to hide), left to right.
export function hand(dump) {
  return dump.nodes
    .filter((n) => visible(n) && /^PA_Card(_\d+_\d+|Back)\.png$/.test(n.file) &&
                   n.opacity === 255 && n.box[1] < 400 && n.box[0] >= 0 && n.box[2] <= 2048)
    .sort((a, b) => a.box[0] - b.box[0]);
}

// Which seat's frame the turn ring stands at: 'player' (the bottom one), 'others', or null when
// it shows at none.
function turnAt(dump) {
  const ring = find(dump, 'TurnRing.png');
  const frames = dump.nodes.filter((n) => visible(n) && n.file === 'PA_PlayerFrame.png');
  if (!ring || !frames.length) return null;
  const [x, y] = centre(ring);
  const inside = (f) => x >= f.box[0] && x <= f.box[2] && y >= f.box[1] && y <= f.box[3];
  const lowest = Math.min(...frames.map((f) => f.box[1]));
  const at = frames.find(inside);
  return !at ? null : at.box[1] > lowest + 100 ? 'others' : 'player';
}

// Whether the turn ring stands at a computer player's frame: the player's taps wait.
const othersTurn = (dump) => turnAt(dump) === 'others';
// Whether the table waits for the player's card: nothing moves on until the player taps.
export const playersTurn = (dump) => turnAt(dump) === 'player';

// The cards of the hand not shaded by their dark cover (the ones that may be played).
function playable(dump, cards) {
  const shaded = new Set(dump.nodes.filter((n) => visible(n) && n.file === 'BlackF.png')
                                   .map((n) => n.parent));
  return cards.filter((c) => !shaded.has(c.id));
}

// Taps through start-up to the table, plays it to the end and returns the result screen's dump;
// with `until`, stops at the first dump that holds for it and returns that one.
export async function playWholeGame(game, {log = () => {}, maxSteps = 4000,
                                           until = () => false} = {}) {
  let tries = 0, openTries = 0, anyTries = 0, waited = 0;
  for (let step = 0; step < maxSteps; ++step) {
    const d = await game.dump();
    const tap = async (node, why) => {
      const [x, y] = centre(node);
      log(`${d.scene}: ${why} at ${Math.round(x)},${Math.round(y)}`);
      await game.tap(x, y);
    };
    if (d.scene === 'LevelComp' || until(d)) return d;
    if (d.scene === 'MainScreen') {
      const skip = find(d, 'Skip');
      if (skip) await tap(skip, 'skip the tutorial');
      else if (find(d, 'MS_DSBtn1.png')) await tap(find(d, 'MS_DSBtn1.png'), 'play');
    } else if (d.scene === 'LevelScreen') {
      const play = find(d, 'MS_LS_Play.png');
      if (play) await tap(play, 'start the table');
    } else if (d.scene === 'PlayArea') {
      const choice = ['Cancel', 'Throw Fuse', 'OKAY'].map((t) => find(d, t)).find(Boolean);
      if (choice) {
        await tap(choice, `answer "${choice.text}"`);
      } else {
        // A card that may not be played only shakes, so try them in turn, the unshaded ones
        // first; tap each on its visible strip. What the bot reads of the table only speeds it
        // up: every third try takes any card, and a long wait for the others ends in a tap too.
        const all = hand(d);
        const open = playable(d, all);
        waited = othersTurn(d) ? waited + 1 : 0;
        if (all.length && (waited === 0 || waited % 20 === 0)) {
          const any = open.length === 0 || ++tries % 3 === 0;
          const card = any ? all[anyTries++ % all.length] : open[openTries++ % open.length];
          log(`PlayArea: try ${card.file}`);
          await game.tap(card.box[0] + 40, (card.box[1] + card.box[3]) / 2);
        }
      }
    }
    await game.pause(150);
  }
  throw new Error('the game did not end within ' + maxSteps + ' steps');
}
