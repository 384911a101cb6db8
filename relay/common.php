<?php
// Shared by the relay's scripts: one pending request (the file i.txt, served as it is) and one
// pending answer (answer.dat), both changed only under an exclusive lock, so concurrent requests
// never see half a change, and an answer is handed out once.
//
// Optional access key: put a line  <?php return 'some-long-random-text';  into key.php beside
// the scripts, and give the programs the URL with "?key=some-long-random-text". The scripts
// then refuse every request without it (i.txt is a plain file: keep the folder's name secret
// as well, and use https).

function relay_check_key() {
    $file = __DIR__ . '/key.php';
    if (!is_file($file)) {
        return;
    }
    $key = (string) include $file;
    if ($key !== '' && !hash_equals($key, isset($_GET['key']) ? (string) $_GET['key'] : '')) {
        http_response_code(403);
        exit;
    }
}

// The hex text after the leading "_" of the i parameter; only hex digits pass.
function relay_hex_parameter() {
    $i = isset($_GET['i']) ? (string) $_GET['i'] : '';
    if ($i !== '' && $i[0] === '_') {
        $i = substr($i, 1);
    }
    return preg_match('/^(?:[0-9A-Fa-f]{2})*$/', $i) ? strtoupper($i) : '';
}

// The client's sequence text of a request (the n parameter): letters, digits and "-", at most 64;
// '' when there is none. A request with the sequence of the last one taken is a repeat of the
// same GET.
function relay_sequence() {
    $n = isset($_GET['n']) ? (string) $_GET['n'] : '';
    return preg_match('/^[0-9A-Za-z-]{1,64}$/', $n) ? $n : '';
}

// Runs $change with the lock held.
function relay_locked($change) {
    $lock = fopen(__DIR__ . '/relay.lock', 'c');
    flock($lock, LOCK_EX);
    try {
        return $change();
    } finally {
        flock($lock, LOCK_UN);
        fclose($lock);
    }
}

// Replaces a file at once: readers see the old content or the new one, never a part.
function relay_replace($name, $content) {
    $path = __DIR__ . '/' . $name;
    $temporary = $path . '.' . getmypid() . '.tmp';
    file_put_contents($temporary, $content);
    rename($temporary, $path);
}

function relay_read($name) {
    $path = __DIR__ . '/' . $name;
    return is_file($path) ? (string) file_get_contents($path) : '';
}

function relay_no_cache() {
    header('Content-Type: text/plain');
    header('Cache-Control: no-store');
}
