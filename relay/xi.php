<?php
// The client fetches the answer: "_" and the answer in hex, handed out once; empty while there
// is none. A fetch that carries the sequence of the last one served is the same GET sent again
// by the network: it gets the same reply, and an answer that came in since stays for the
// client's next fetch (else the copy would take it and the client would never see it).
//
// With "wait=MS" the fetch is held until the answer is there or the wait is over, so the answer
// reaches the client as soon as it is posted; the reply then carries the X-Relay-Wait header.
// Clients that do not ask to wait get the reply at once, as before.
require __DIR__ . '/common.php';
relay_check_key();
relay_no_cache();
$sequence = relay_sequence();

// The reply to this fetch: null while nothing is there to hand out and $final is false.
$take = function ($final) use ($sequence) {
    return relay_locked(function () use ($sequence, $final) {
        if ($sequence !== '') {
            $served = relay_data_read('fetched');
            $cut = strpos($served, "\n");
            if ($cut !== false && substr($served, 0, $cut) === $sequence) {
                return substr($served, $cut + 1);
            }
        }
        $answer = relay_data_read('answer');
        if ($answer === '' && !$final) {
            return null;
        }
        if ($answer !== '') {
            relay_data_write('answer', '');
        }
        if ($sequence !== '') {
            relay_data_write('fetched', $sequence . "\n" . $answer);
        }
        return $answer;
    });
};
echo relay_wait_for(relay_wait_ms(), function () use ($take) {
    return $take(false);
}, function () use ($take) {
    return $take(true);
});
