// The official SignalR client against the local backend's messenger hub:
// prints one JSON line per event it sees, with the same reconnect delays as
// the application (n x 1 s, at most 10 s, for ever).
"use strict";
const signalR = require("@microsoft/signalr");

const [hubUrl, token] = process.argv.slice(2);
const say = (event) => process.stdout.write(JSON.stringify(event) + "\n");

const connection = new signalR.HubConnectionBuilder()
  .withUrl(hubUrl, { accessTokenFactory: () => token })
  .withAutomaticReconnect({
    nextRetryDelayInMilliseconds: (context) => Math.min(context.previousRetryCount * 1000, 10000),
  })
  .configureLogging(signalR.LogLevel.None)
  .build();

connection.on("NewMessage", (payload) => say({ event: "NewMessage", id: payload.message.id, thread: payload.message.messageThreadId }));
connection.on("MessageRead", (read) => say({ event: "MessageRead", id: read.messageId, user: read.userId, readAt: read.readAt }));
connection.on("CurrentMessageThreads", (threads) => say({ event: "CurrentMessageThreads", count: threads.length }));
connection.onreconnecting(() => say({ event: "reconnecting" }));
connection.onreconnected(() => say({ event: "reconnected" }));
connection.onclose((error) => {
  say({ event: "closed", error: error ? error.message : null });
  process.exit(0);
});

connection.start().then(
  () => say({ event: "connected" }),
  (error) => {
    say({ event: "failed", error: error.message });
    process.exit(1);
  });
