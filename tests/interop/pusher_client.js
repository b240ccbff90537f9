// Two members on the official Pusher client against the local backend's
// realtime server: each subscribes its private channel and the shared
// presence channel through the backend's channel authorisation, the first
// whispers "client-typing" once both are present, and every event either
// hears is printed as one JSON line.
"use strict";
const Pusher = require("pusher-js");

const [host, port, key, authEndpoint, tokenA, tokenB, privateA, privateB, presence] = process.argv.slice(2);
const say = (event) => process.stdout.write(JSON.stringify(event) + "\n");

function member(name, token, privateChannel) {
  const client = new Pusher(key, {
    wsHost: host,
    wsPort: Number(port),
    forceTLS: false,
    enabledTransports: ["ws"],
    disableStats: true,
    cluster: "local",
    channelAuthorization: { endpoint: authEndpoint, transport: "ajax", headers: { Authorization: "Bearer " + token } },
  });
  client.connection.bind("connected", () => say({ who: name, event: "connected", socket_id: client.connection.socket_id }));
  const own = client.subscribe(privateChannel);
  own.bind("pusher:subscription_succeeded", () => say({ who: name, event: "subscribed", channel: privateChannel }));
  own.bind("pusher:subscription_error", (error) => say({ who: name, event: "subscription_error", channel: privateChannel, status: error.status }));
  own.bind_global((event, data) => {
    if (!event.startsWith("pusher:")) say({ who: name, event: "event", channel: privateChannel, name: event, data });
  });
  const room = client.subscribe(presence);
  room.bind("pusher:subscription_succeeded", (members) =>
    say({ who: name, event: "subscribed", channel: presence, members: Object.keys(members.members).sort(), me: members.me.id }));
  room.bind("pusher:member_added", (m) => say({ who: name, event: "member_added", id: m.id }));
  room.bind("pusher:member_removed", (m) => say({ who: name, event: "member_removed", id: m.id }));
  room.bind("client-typing", (data, metadata) =>
    say({ who: name, event: "whisper", data, user_id: metadata ? metadata.user_id : null }));
  return { client, room };
}

const a = member("a", tokenA, privateA);
const b = member("b", tokenB, privateB);
let present = 0;
for (const m of [a, b]) {
  m.room.bind("pusher:subscription_succeeded", () => {
    present += 1;
    if (present === 2) setTimeout(() => a.room.trigger("client-typing", { typing: true }), 100);
  });
}
process.stdin.on("data", () => {
  a.client.disconnect();
  b.client.disconnect();
  process.exit(0);
});
