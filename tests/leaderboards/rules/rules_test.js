// Checks docs/backend/*.rules.json with targaryen (a rules evaluator):
// node rules_test.js <docs/backend> <targaryen module dir>
'use strict';
const path = require('path');
const [docs, targaryenDir] = process.argv.slice(2);
let targaryen;
try {
  targaryen = require(targaryenDir);
} catch (e) {
  console.error(`targaryen not found at ${targaryenDir}: run scripts/setup (npm ci in tests/peers)`);
  process.exit(2);
}
const mainRules = require(path.resolve(docs, 'database.rules.json'));
const boardRules = require(path.resolve(docs, 'leaderboard.rules.json'));

const score = (k, l) => JSON.stringify({m_Score_Kesto: k, m_Score_Lumbo: l});
const entry = (id, s) => JSON.stringify({m_UserID: id, m_UserName: 'N' + id, m_UserPhotoURL: '', m_Score: s});
const me = {uid: 'u1'};
const mainData = {
  users_data: {u2: {user_id: 'u2', username: 'Bo', picture: ''}},
  users_scores: {u2: {score: score([5, 0, 0, 0, 0], [0, 0, 0, 0, 0])}},
};
const board = [entry('a', 100), entry('b', 200), entry('c', 300), entry('d', 400), entry('e', 500)];

// [what, rules, data, auth, operation, path, value, allowed]
const cases = [
  // The game's own requests.
  ['own profile merge', mainRules, mainData, me, 'update', 'users_data/u1', {user_id: 'u1', username: 'Ana', picture: 'https://p/x.jpg'}, true],
  ['own profile read', mainRules, mainData, me, 'read', 'users_data/u1', null, true],
  ['own score record', mainRules, mainData, me, 'write', 'users_scores/u1/score', score([1200, 0, 0, 0, 0], [0, 0, 0, 0, 0]), true],
  ['own score read', mainRules, mainData, me, 'read', 'users_scores/u1', null, true],
  ['migration trail', mainRules, mainData, me, 'write', 'users_scores/u1/deprecated_id', 'anon-7', true],
  ['migration score', mainRules, mainData, me, 'write', 'users_scores/u1/deprecated_score', score([1, 2, 3, 4, 5], [0, 0, 0, 0, 0]), true],
  ['migration without score', mainRules, mainData, me, 'write', 'users_scores/u1/deprecated_score', '', true],
  ['own records deleted', mainRules, mainData, me, 'write', 'users_scores/u1', null, true],
  // The account move: recorded on the new account in one write; the guest's records are left to the guest.
  ['move recorded with the score', mainRules, mainData, me, 'write', 'users_scores/u1',
   {score: score([1, 0, 0, 0, 0], [0, 0, 0, 0, 0]), deprecated_id: 'u2', deprecated_score: score([5, 0, 0, 0, 0], [0, 0, 0, 0, 0])}, true],
  ['move recorded before any score', mainRules, mainData, me, 'write', 'users_scores/u1', {deprecated_id: 'u2', deprecated_score: ''}, true],
  ['the guest\'s score removed by the new account', mainRules, mainData, me, 'write', 'users_scores/u2', null, false],
  ['first board entry', boardRules, {}, me, 'write', 'users_scores', [entry('u1', 500)], true],
  ['full board written', boardRules, {users_scores: board}, me, 'write', 'users_scores', board.slice(1).concat([entry('u1', 600)]), true],
  ['board read', boardRules, {users_scores: board}, me, 'read', 'users_scores', null, true],
  // Refused.
  ['another user\'s profile', mainRules, mainData, me, 'update', 'users_data/u2', {user_id: 'u2', username: 'Hacked', picture: ''}, false],
  ['another user\'s profile read', mainRules, mainData, me, 'read', 'users_data/u2', null, false],
  ['another user\'s score', mainRules, mainData, me, 'write', 'users_scores/u2/score', score([9, 9, 9, 9, 9], [9, 9, 9, 9, 9]), false],
  ['another user\'s records deleted', mainRules, mainData, me, 'write', 'users_data/u2', null, false],
  ['a profile claiming another id', mainRules, mainData, me, 'update', 'users_data/u1', {user_id: 'u2', username: 'Ana', picture: ''}, false],
  ['a profile field of its own', mainRules, mainData, me, 'update', 'users_data/u1', {user_id: 'u1', username: 'Ana', picture: '', admin: true}, false],
  ['a name too long', mainRules, mainData, me, 'update', 'users_data/u1', {user_id: 'u1', username: 'x'.repeat(513), picture: ''}, false],
  ['a score record that is not one', mainRules, mainData, me, 'write', 'users_scores/u1/score', '{"m_Score_Kesto":[1]}', false],
  ['a score record as a number', mainRules, mainData, me, 'write', 'users_scores/u1/score', 12, false],
  ['the whole profile list', mainRules, mainData, me, 'write', 'users_data', {u1: {user_id: 'u1', username: 'A', picture: ''}}, false],
  ['unauthenticated profile', mainRules, mainData, null, 'update', 'users_data/u1', {user_id: 'u1', username: 'Ana', picture: ''}, false],
  ['unauthenticated read', mainRules, mainData, null, 'read', 'users_data/u2', null, false],
  ['a sixth entry', boardRules, {users_scores: board}, me, 'write', 'users_scores', board.concat([entry('u1', 600)]), false],
  ['a sixth entry by itself', boardRules, {users_scores: board}, me, 'write', 'users_scores/5', entry('u1', 600), false],
  ['a number instead of a list', boardRules, {users_scores: board}, me, 'write', 'users_scores', 42, false],
  ['a map instead of a list', boardRules, {users_scores: board}, me, 'write', 'users_scores', {x: entry('u1', 1)}, false],
  ['an entry that is not a text', boardRules, {}, me, 'write', 'users_scores', [{m_UserID: 'u1', m_Score: 3}], false],
  ['an entry too long', boardRules, {}, me, 'write', 'users_scores', [entry('u1', 1).replace('"m_UserName":"Nu1"', `"m_UserName":"${'x'.repeat(5000)}"`)], false],
  ['an entry that is not an entry', boardRules, {}, me, 'write', 'users_scores', ['hello'], false],
  ['the board deleted', boardRules, {users_scores: board}, me, 'write', 'users_scores', null, false],
  ['another path on a board', boardRules, {}, me, 'write', 'admin', {x: 1}, false],
  ['unauthenticated board write', boardRules, {}, null, 'write', 'users_scores', [entry('x', 1)], false],
  ['unauthenticated board read', boardRules, {users_scores: board}, null, 'read', 'users_scores', null, false],
];

let passed = 0, failed = 0;
for (const [what, rules, data, auth, op, at, value, allowed] of cases) {
  const db = targaryen.database(rules, data).as(auth);
  const result = op === 'read' ? db.read(at) : op === 'update' ? db.update(at, value) : db.write(at, value);
  if (result.allowed === allowed) {
    passed++;
  } else {
    failed++;
    console.log(`FAIL ${what}: expected ${allowed ? 'allowed' : 'refused'}\n${result.info}`);
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
